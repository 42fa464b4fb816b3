; The setup of the example's prerequisite, a stand-in for a real runtime: an Inno Setup installer
; for the current user that installs one file. Like every Inno Setup installer it leaves the
; uninstall key "<AppId>_is1", whose DisplayVersion the main setup's configuration searches for.
;
; Built by build.sh, which defines OUTDIR and OUTNAME; RESTART makes it a setup that asks for a
; restart (it then ends with /RESTARTEXITCODE's code under /NORESTART).

[Setup]
AppId=Prereq Example Runtime
AppName=Prereq Example Runtime
AppVersion=2.5
; {localappdata}, not {autopf}: Wine has no per-user Program Files folder for a per-user install.
DefaultDirName={localappdata}\Prereq Example Runtime
PrivilegesRequired=lowest
DisableProgramGroupPage=yes
OutputDir={#OUTDIR}
OutputBaseFilename={#OUTNAME}
#ifdef RESTART
AlwaysRestart=yes
#endif

[Files]
Source: "runtime.txt"; DestDir: "{app}"
