; The main setup of an example application, for Inno Setup 6. It carries prereq.exe, its
; configuration and a payload (the setup of its one prerequisite, in runtime\), extracts them to
; its temporary folder with the payload's subfolders and runs the chainer before installing
; anything, and goes on only when the chainer says that nothing is left to do.
;
; Built by build.sh, which defines STAGE (the staged files), OUTDIR and OUTNAME.

#ifndef STAGE
  #error build with examples/inno/build.sh
#endif

#define AppName "Prereq Inno Example"

[Setup]
AppId=Prereq Inno Example
AppName={#AppName}
AppVersion=1.0
DefaultDirName={localappdata}\{#AppName}
PrivilegesRequired=lowest
DisableProgramGroupPage=yes
Uninstallable=no
OutputDir={#OUTDIR}
OutputBaseFilename={#OUTNAME}

[Files]
; Carried, but not installed: PrepareToInstall extracts them to {tmp}.
Source: "{#STAGE}\prereq.exe"; Flags: dontcopy
Source: "{#STAGE}\prereq-silent.ini"; Flags: dontcopy
Source: "{#STAGE}\prereq-interactive.ini"; Flags: dontcopy
; The payload with its subfolders, extracted into {tmp} by ExtractTemporaryFiles: a relative
; SetupFile such as runtime\example-runtime-setup.exe names a file of it.
Source: "{#STAGE}\payload\*"; DestDir: "{tmp}"; Flags: dontcopy recursesubdirs
; The application's own install: here a marker file.
Source: "{#STAGE}\installed.txt"; DestDir: "{app}"

[Registry]
Root: HKCU; Subkey: "Software\{#AppName}"; ValueType: string; ValueName: "InstallFolder"; ValueData: "{app}"

[Code]
const
  // What the chainer returns.
  PrereqDone = 0;
  PrereqMandatoryMissing = 1;
  PrereqRebootPending = -1;
  RunOnceKey = 'Software\Microsoft\Windows\CurrentVersion\RunOnce';
  RunOnceValue = 'PrereqInnoExample';

// The command that runs this setup again after the logon: silently if it runs silently now.
function ResumeCommand(): String;
begin
  Result := '"' + ExpandConstant('{srcexe}') + '"';
  if WizardSilent() then
    Result := Result + ' /VERYSILENT /SUPPRESSMSGBOXES';
end;

// Extracts the chainer, its configuration and the payload into {tmp}, runs the chainer and waits
// for it. False when it could not be started.
function RunPrerequisites(var ResultCode: Integer): Boolean;
var
  Config: String;
begin
  ExtractTemporaryFile('prereq.exe');
  // Every file of the payload, into {tmp}\ and its subfolders ({tmp}\runtime\...).
  ExtractTemporaryFiles('{tmp}\*');
  // Silent: the chainer shows nothing and installs with the NoUiCommandLine values; otherwise it
  // shows its progress window and may ask before restarting Windows.
  if WizardSilent() then
    Config := 'prereq-silent.ini'
  else
    Config := 'prereq-interactive.ini';
  ExtractTemporaryFile(Config);
  RenameFile(ExpandConstant('{tmp}\') + Config, ExpandConstant('{tmp}\prereq.ini'));
  Result := Exec(ExpandConstant('{tmp}\prereq.exe'), '', ExpandConstant('{tmp}'), SW_SHOW,
                 ewWaitUntilTerminated, ResultCode);
  // The chainer writes its log beside itself; keep a copy, since {tmp} goes.
  FileCopy(ExpandConstant('{tmp}\prereq.log'),
           AddBackslash(GetTempDir()) + '{#AppName} prerequisites.log', False);
end;

function PrepareToInstall(var NeedsRestart: Boolean): String;
var
  Started: Boolean;
  ResultCode: Integer;
begin
  Result := '';
  // The chainer forces a restart when a prerequisite needs one, and the restart may end this
  // setup before it reads the chainer's -1: so register the resume command first, and take it
  // back unless the chainer says that Windows is restarting.
  RegWriteStringValue(HKCU, RunOnceKey, RunOnceValue, ResumeCommand());
  Started := RunPrerequisites(ResultCode);
  if not Started or (ResultCode <> PrereqRebootPending) then
    RegDeleteValue(HKCU, RunOnceKey, RunOnceValue);
  if not Started then
    Result := 'The prerequisites of {#AppName} could not be checked.'
  else if ResultCode = PrereqMandatoryMissing then
    Result := 'A prerequisite that {#AppName} needs is not installed. Setup cannot continue.'
  else if ResultCode = PrereqRebootPending then
  begin
    // Windows is restarting to finish a prerequisite: end now, asking for the restart; the
    // resume command runs this setup again after the logon.
    NeedsRestart := True;
    Result := 'Windows is restarting to finish installing a prerequisite. ' +
              'Setup will continue after the restart.';
  end
  else if ResultCode <> PrereqDone then
    Result := 'The prerequisites of {#AppName} could not be checked.';
end;
