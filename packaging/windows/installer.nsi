; The 64-bit installer: makensis -DVERSION=1.0.0 -DVERSION_QUAD=1.0.0.0
;   -DSTAGE=folder-with-the-zip's-files -DICON=vovorev.ico -DART=folder-with-wizard.bmp-and-header.bmp
;   -DOUT=vovorev-1.0.0-setup.exe installer.nsi
; For the current user by default, without administrator rights: the
; program in %LOCALAPPDATA%\Programs\Vovorev, the user's Start-menu
; shortcut and Add or Remove Programs entry (HKCU). For all users, chosen
; on the first page or with /ALLUSERS, when the installer runs as
; administrator: Program Files\Vovorev, the shortcut for everyone, HKLM.
; An uninstaller and its entry, with the installed size. /S installs
; silently, and the uninstaller's /S removes silently. 64-bit stubs: a
; 32-bit installer would need 32-bit Windows parts (under wine64 alone it
; ends at once, installing nothing).
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
; Never elevated by itself: "Run" on the last page starts the program as
; the user who installs it.
RequestExecutionLevel user
ManifestDPIAware true

!include "MUI2.nsh"
!include "nsDialogs.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "x64.nsh"

!define NAME "Vovorev"
!define TITLE "Vovorev 1 - TALVERNIQUADORE"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vovorev"

Name "${TITLE}"
OutFile "${OUT}"
InstallDir "$LOCALAPPDATA\Programs\${NAME}"
BrandingText "${NAME} ${VERSION}"

VIProductVersion "${VERSION_QUAD}"
VIAddVersionKey "ProductName" "${NAME}"
VIAddVersionKey "FileDescription" "${TITLE} installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "See LICENSE.txt"

; The pictures of the pages are the program's own screen (make_artwork.py).
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${ART}\wizard.bmp"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${ART}\wizard.bmp"
!define MUI_HEADERIMAGE
!define MUI_HEADERIMAGE_RIGHT
!define MUI_HEADERIMAGE_BITMAP "${ART}\header.bmp"
!define MUI_HEADERIMAGE_UNBITMAP "${ART}\header.bmp"
!define MUI_FINISHPAGE_RUN "$INSTDIR\vovorev.exe"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.txt"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
Page custom ForWhomPage ForWhomLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Var AllUsers      ; 1: for all users, 0: for the current user
Var GivenFolder   ; the folder /D= named, which a choice does not change
Var JustMe        ; the page's radio buttons
Var Everyone

; The folder, the shortcut's Start menu and the registry of one choice.
!macro UseAllUsers
  StrCpy $AllUsers 1
  SetShellVarContext all
  ${If} $GivenFolder == ""
    StrCpy $INSTDIR "$PROGRAMFILES64\${NAME}"
  ${EndIf}
!macroend
!macro UseCurrentUser
  StrCpy $AllUsers 0
  SetShellVarContext current
  ${If} $GivenFolder == ""
    StrCpy $INSTDIR "$LOCALAPPDATA\Programs\${NAME}"
  ${EndIf}
!macroend

Function IsAdmin
  UserInfo::GetAccountType
  Pop $0
FunctionEnd

Function .onInit
  SetRegView 64
  ${If} $INSTDIR != "$LOCALAPPDATA\Programs\${NAME}"
    StrCpy $GivenFolder $INSTDIR
  ${EndIf}
  !insertmacro UseCurrentUser
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/ALLUSERS" $R1
  ${IfNot} ${Errors}
    Call IsAdmin
    ${If} $0 != "Admin"
      MessageBox MB_OK|MB_ICONSTOP "Installing for all users needs administrator rights: run the installer as administrator." /SD IDOK
      SetErrorLevel 740
      Quit
    ${EndIf}
    !insertmacro UseAllUsers
  ${EndIf}
FunctionEnd

Function ForWhomPage
  !insertmacro MUI_HEADER_TEXT "Choose Users" "Choose for whom to install ${NAME}."
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateLabel} 0 0 100% 24u "Install ${NAME} for:"
  Pop $0
  ${NSD_CreateRadioButton} 10u 28u 100% 12u "&Only me (no administrator rights needed)"
  Pop $JustMe
  ${NSD_CreateRadioButton} 10u 44u 100% 12u "&Anyone who uses this computer (run the installer as administrator)"
  Pop $Everyone
  ${If} $AllUsers == 1
    ${NSD_Check} $Everyone
  ${Else}
    ${NSD_Check} $JustMe
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function ForWhomLeave
  ${NSD_GetState} $Everyone $0
  ${If} $0 == ${BST_CHECKED}
    Call IsAdmin
    ${If} $0 != "Admin"
      MessageBox MB_OK|MB_ICONEXCLAMATION "Installing for all users needs administrator rights: start the installer again with $\"Run as administrator$\", or install for yourself only."
      Abort
    ${EndIf}
    !insertmacro UseAllUsers
  ${Else}
    !insertmacro UseCurrentUser
  ${EndIf}
FunctionEnd

; The uninstaller removes what its own install made: for all users when
; the machine-wide entry names its folder.
Function un.onInit
  SetRegView 64
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $INSTDIR
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
FunctionEnd

Section "Vovorev" main
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "${STAGE}\vovorev.exe"
  File "${STAGE}\rowmant.jhf"
  File "${STAGE}\README.txt"
  File "${STAGE}\LICENSE.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\vovorev.exe" "" "$INSTDIR\vovorev.exe" 0
  ; SHCTX: HKLM for all users, HKCU for the current user.
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${TITLE}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${NAME}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\vovorev.exe"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ; The size Add or Remove Programs shows, in KB: what is in the folder.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\${NAME}.lnk"
  Delete "$INSTDIR\vovorev.exe"
  Delete "$INSTDIR\rowmant.jhf"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
