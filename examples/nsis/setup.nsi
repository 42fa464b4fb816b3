; The main setup of an example application. It carries prereq.exe, its configuration and the
; setups of the prerequisites, runs the chainer from its temporary folder before installing
; anything, and goes on only when the chainer says that nothing is left to do.
;
; Built by build.sh, which defines STAGE (the staged files) and OUTFILE.

Unicode true
!include LogicLib.nsh

!ifndef STAGE
  !error "build with examples/nsis/build.sh"
!endif

!define APP_NAME "Prereq Example"
!define APP_KEY "Software\Prereq Example"
!define RUN_ONCE_KEY "Software\Microsoft\Windows\CurrentVersion\RunOnce"
!define RUN_ONCE_VALUE "PrereqExample"

; What the chainer returns.
!define PREREQ_DONE 0
!define PREREQ_MANDATORY_MISSING 1
!define PREREQ_REBOOT_PENDING -1

; What this setup returns: 2 is the usual code of a setup aborted by its script, 3010 the usual
; code of a setup that finishes after a restart.
!define EXIT_ABORTED 2
!define EXIT_RESTARTING 3010

Name "${APP_NAME}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\${APP_NAME}"
ShowInstDetails show

Page directory
Page instfiles

Section "Install"
  Call RunPrerequisites
  Pop $0
  ${If} $0 == ${PREREQ_MANDATORY_MISSING}
    ${IfNot} ${Silent}
      MessageBox MB_OK|MB_ICONSTOP "A prerequisite that ${APP_NAME} needs is not installed. \
          Setup cannot continue."
    ${EndIf}
    SetErrorLevel ${EXIT_ABORTED}
    Quit
  ${ElseIf} $0 == ${PREREQ_REBOOT_PENDING}
    ; Windows is restarting to finish a prerequisite: end now; the resume command registered
    ; before the chainer started runs this setup again after the logon.
    SetErrorLevel ${EXIT_RESTARTING}
    Quit
  ${ElseIf} $0 != ${PREREQ_DONE}
    ${IfNot} ${Silent}
      MessageBox MB_OK|MB_ICONSTOP "The prerequisites of ${APP_NAME} could not be checked."
    ${EndIf}
    SetErrorLevel ${EXIT_ABORTED}
    Quit
  ${EndIf}

  ; The application's own install: here a marker file and a registry value.
  SetOutPath "$INSTDIR"
  FileOpen $1 "$INSTDIR\installed.txt" w
  FileWrite $1 "${APP_NAME} is installed.$\r$\n"
  FileClose $1
  WriteRegStr HKCU "${APP_KEY}" "InstallFolder" "$INSTDIR"
SectionEnd

; Extracts the chainer with its configuration and the prerequisites' setups into the temporary
; folder, runs it and waits for it. Pushes its exit code, or an empty text when it did not start.
Function RunPrerequisites
  InitPluginsDir
  SetOutPath "$PLUGINSDIR"
  File /r "${STAGE}\payload\*"
  ; Silent: the chainer shows nothing and installs with the NoUiCommandLine values; otherwise it
  ; shows its progress window and may ask before restarting Windows.
  ${If} ${Silent}
    File "/oname=prereq.ini" "${STAGE}\prereq-silent.ini"
  ${Else}
    File "/oname=prereq.ini" "${STAGE}\prereq-interactive.ini"
  ${EndIf}
  DetailPrint "Checking the prerequisites..."
  ; The chainer forces a restart when a prerequisite needs one, and the restart may end this
  ; setup before it reads the chainer's -1: so register the resume command first, and take it
  ; back unless the chainer says that Windows is restarting.
  ${If} ${Silent}
    WriteRegStr HKCU "${RUN_ONCE_KEY}" "${RUN_ONCE_VALUE}" '"$EXEPATH" /S'
  ${Else}
    WriteRegStr HKCU "${RUN_ONCE_KEY}" "${RUN_ONCE_VALUE}" '"$EXEPATH"'
  ${EndIf}
  ClearErrors
  ExecWait '"$PLUGINSDIR\prereq.exe"' $2
  ${If} ${Errors}
    StrCpy $2 ""
  ${EndIf}
  ${If} $2 != ${PREREQ_REBOOT_PENDING}
    DeleteRegValue HKCU "${RUN_ONCE_KEY}" "${RUN_ONCE_VALUE}"
  ${EndIf}
  ; The chainer writes its log beside itself; keep a copy, since the temporary folder goes.
  ${If} ${FileExists} "$PLUGINSDIR\prereq.log"
    CopyFiles /SILENT "$PLUGINSDIR\prereq.log" "$TEMP\${APP_NAME} prerequisites.log"
  ${EndIf}
  ; Leave the temporary folder so that it can be removed when this setup ends.
  SetOutPath "$TEMP"
  Push $2
FunctionEnd
