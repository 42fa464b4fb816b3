; The example's downloaded prerequisite: "Example Runtime 2.5". Run with /S it installs silently:
; it writes the registry value the chainer's search looks for and a file under the user's
; application data, and exits with 0.
Unicode true
SilentInstall silent
RequestExecutionLevel user
OutFile "${OUT}"
Name "Example Runtime 2.5"

Section
  SetOutPath "$LOCALAPPDATA\Example Runtime"
  FileOpen $0 "$LOCALAPPDATA\Example Runtime\runtime.txt" w
  FileWrite $0 "Example Runtime 2.5, installed with: $CMDLINE$\r$\n"
  FileClose $0
  WriteRegStr HKCU "Software\Example\Runtime" "Version" "2.5.0"
SectionEnd
