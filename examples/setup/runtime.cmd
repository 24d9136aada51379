@echo off
rem Stands in for a runtime installer: tells the user it ran.
msg * "The example runtime installer ran from %CD%." 2>nul || (echo The example runtime installer ran from %CD%. & pause)
