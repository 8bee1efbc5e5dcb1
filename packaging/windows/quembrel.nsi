; The Windows installer: per machine into Program Files, a Start-menu folder,
; and an uninstaller that Add/Remove Programs lists. windows_package.cmake
; runs it with what the build has:
;
;   makensis -DVERSION=1.0.0 -DSTAGE=folder -DOUTFILE=setup.exe [-DWITH_WINDOW] quembrel.nsi
;
; STAGE holds quembrel-calc.exe, README.txt, LICENCE.txt and, with
; WITH_WINDOW, quembrel.exe. The installer and the uninstaller both run
; silently with /S; /D=folder, last on the command line, installs elsewhere.

!ifndef VERSION
  !error "VERSION is not defined"
!endif
!ifndef STAGE
  !error "STAGE is not defined"
!endif
!ifndef OUTFILE
  !error "OUTFILE is not defined"
!endif

; A 64-bit stub: the programs are 64-bit, and under a 64-bit installer
; $PROGRAMFILES64, $SYSDIR and the registry are the native ones, with no
; redirection to WOW64's 32-bit views.
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestSupportedOS all
ManifestDPIAware true
RequestExecutionLevel admin

!define PRODUCT "Quembrel"
!define PUBLISHER "The Quembrel developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quembrel"
!define MENU_FOLDER "$SMPROGRAMS\Quembrel"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Quembrel"
; Installing again, e.g. a newer version, goes where the first one went.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${PUBLISHER}"

!include MUI2.nsh
!include FileFunc.nsh

!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_LICENSE "${STAGE}/LICENCE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; Per machine: the Start-menu folder is every user's.
Function .onInit
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetShellVarContext all
FunctionEnd

Section "Quembrel"
  SetOutPath "$INSTDIR"
  File "${STAGE}/quembrel-calc.exe"
!ifdef WITH_WINDOW
  File "${STAGE}/quembrel.exe"
!endif
  File "${STAGE}/README.txt"
  File "${STAGE}/LICENCE.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateDirectory "${MENU_FOLDER}"
!ifdef WITH_WINDOW
  CreateShortcut "${MENU_FOLDER}\Quembrel.lnk" "$INSTDIR\quembrel.exe"
!endif
  ; quembrel-calc is a console program, which a shortcut of its own would
  ; open and close at once: a command prompt with it on PATH instead, in
  ; the user's own folder, where --plot and --netlist can write.
  CreateShortcut "${MENU_FOLDER}\Quembrel command prompt.lnk" "$SYSDIR\cmd.exe" \
    '/k cd /d "%USERPROFILE%" & set "PATH=$INSTDIR;%PATH%" & quembrel-calc --version' \
    "$SYSDIR\cmd.exe" 0
  CreateShortcut "${MENU_FOLDER}\Quembrel README.lnk" "$INSTDIR\README.txt"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
!ifdef WITH_WINDOW
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quembrel.exe"
!else
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quembrel-calc.exe"
!endif
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

; Only what the installer put there, by name, whichever version put it
; there: never the whole folder, which the user may have chosen.
Section "Uninstall"
  Delete "$INSTDIR\quembrel-calc.exe"
  Delete "$INSTDIR\quembrel.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENCE.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"

  Delete "${MENU_FOLDER}\Quembrel.lnk"
  Delete "${MENU_FOLDER}\Quembrel command prompt.lnk"
  Delete "${MENU_FOLDER}\Quembrel README.lnk"
  RMDir "${MENU_FOLDER}"

  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
