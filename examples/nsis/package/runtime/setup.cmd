@echo off
rem Stands in for the setup of a real runtime: it records the version that the configuration
rem searches for. A real package carries the runtime's own installer here.
reg add "HKCU\Software\Prereq Example\Runtime" /v Version /t REG_SZ /d 2.5 /f >nul
exit /b %errorlevel%
