; A tiny real installer for the end-to-end tests: run silently with /S, it writes one registry
; value (the value the prerequisite's search criterion looks for), records its command line
; in a file beside itself, and exits with the code it was built with.
Unicode true
SilentInstall silent
RequestExecutionLevel user
OutFile "${OUT}"
Name "Test prerequisite"

Section
  WriteRegStr HKCU "${KEY}" "${VALUE}" "${DATA}"
  FileOpen $0 "$EXEDIR\${LOGNAME}" a
  FileSeek $0 0 END
  FileWrite $0 "$CMDLINE$\r$\n"
  FileClose $0
  SetErrorLevel ${EXIT}
SectionEnd
