@echo off
rem Stands in for an installer: tells the user it ran.
msg * "The example installer ran from %CD%." 2>nul || (echo The example installer ran from %CD%. & pause)
