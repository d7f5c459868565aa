; The Windows installer: the VST3 plug-in where Windows hosts look for it (Common Files\VST3), the
; standalone application with its Start-menu entry, the factory presets where Windows VST3 hosts
; look for a user's presets (Documents\VST3 Presets\Korvane\Vastelo), and an uninstaller that
; removes exactly those files and the folders it made, if nothing else is in them (a host's own
; presets in the same folder, the user's own Vastelo presets and settings stay). /S installs and
; uninstalls silently.
;
; The installer runs with administrator rights, so it offers no "run Vastelo" on its last page: the
; application would run as that administrator (its settings in that account's %APPDATA%), and
; Debian's NSIS has no plug-in that starts a program as the user who opened the installer. The
; Start menu does. That page names the folder the factory presets went to: the Documents of the
; account the installer runs as, which is an administrator's own when a standard user typed an
; administrator's password (README, "Installing on Windows").
; French texts: U+00A0 (no-break space) before « : ; ? ! », as tests/paquet/verifier-typographie.py
; checks.
;
; Made by scripts/windows.sh:
;   makensis -INPUTCHARSET UTF8 -DVERSION=<VERSION file> -DENTREE=<staged files> -DSORTIE=<setup.exe> Vastelo.nsi
; ENTREE holds Vastelo.vst3\ (the bundle), Vastelo.exe, LICENSE.txt and presets.nsh, which lists
; the factory preset files (one PRESET line each) sitting in ENTREE\presets\.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!include MUI2.nsh
!include x64.nsh
!include FileFunc.nsh

!ifndef VERSION | ENTREE | SORTIE
  !error "VERSION, ENTREE and SORTIE must be defined (see scripts/windows.sh)"
!endif

!define CLE_DESINSTALLATION "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vastelo"
!define DESINSTALLATEUR "Désinstaller Vastelo.exe"

Name "Vastelo"
BrandingText "Korvane — Vastelo ${VERSION}"
OutFile "${SORTIE}"
InstallDir "$PROGRAMFILES64\Korvane\Vastelo"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1036 "ProductName" "Vastelo"
VIAddVersionKey /LANG=1036 "CompanyName" "Korvane"
VIAddVersionKey /LANG=1036 "FileDescription" "Installation de Vastelo, écho synchronisé sur le tempo"
VIAddVersionKey /LANG=1036 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1036 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1036 "LegalCopyright" "Korvane, sous licence GPLv3"

!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TEXT "Vastelo ${VERSION} va être installé : le plug-in VST3 pour vos logiciels audio, l'application autonome et les réglages d'usine.$\r$\n$\r$\nFermez vos logiciels audio avant de continuer."
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${ENTREE}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "Vastelo est installé. Vos logiciels audio le trouveront parmi leurs plug-ins VST3 après une nouvelle recherche des plug-ins ; l'application autonome est dans le menu Démarrer.$\r$\n$\r$\nLes réglages d'usine sont dans $DOCUMENTS\VST3 Presets\Korvane\Vastelo."
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "French"

; The 64-bit views of the registry and of Program Files.
Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP|MB_OK "Vastelo nécessite une version 64 bits de Windows." /SD IDOK
    Abort
  ${EndIf}
  SetRegView 64
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

; The factory presets, one line each: installed, or removed by name.
!macro PRESET_INSTALLER FICHIER
  File "${ENTREE}\presets\${FICHIER}"
!macroend
!macro PRESET_SUPPRIMER FICHIER
  Delete "$0\${FICHIER}"
!macroend

Section "Vastelo" SecVastelo
  SectionIn RO

  ; Common Files\VST3 and Documents\VST3 Presets are every VST3 plug-in's: the uninstaller removes
  ; them (when empty) only if this installation made them.
  SetShellVarContext current
  ${IfNot} ${FileExists} "$COMMONFILES64\VST3\*.*"
    WriteRegDWORD HKLM "${CLE_DESINSTALLATION}" "DossierVST3Cree" 1
  ${EndIf}
  ${IfNot} ${FileExists} "$DOCUMENTS\VST3 Presets\*.*"
    WriteRegDWORD HKLM "${CLE_DESINSTALLATION}" "DossierPresetsVST3Cree" 1
  ${EndIf}

  ; The plug-in: the bundle's folders and its module, as the VST3 layout for Windows has them.
  SetOutPath "$COMMONFILES64\VST3\Vastelo.vst3\Contents\x86_64-win"
  File "${ENTREE}\Vastelo.vst3\Contents\x86_64-win\Vastelo.vst3"

  ; The application and the uninstaller.
  SetOutPath "$INSTDIR"
  File "${ENTREE}\Vastelo.exe"
  WriteUninstaller "$INSTDIR\${DESINSTALLATEUR}"

  ; The Start-menu entry, for every user of the machine.
  SetShellVarContext all
  CreateShortcut "$SMPROGRAMS\Vastelo.lnk" "$INSTDIR\Vastelo.exe" "" "$INSTDIR\Vastelo.exe" 0 \
    SW_SHOWNORMAL "" "Écho synchronisé sur le tempo, pour les voix et les instruments solistes"

  ; The factory presets, in the documents of the user who installs.
  SetShellVarContext current
  StrCpy $0 "$DOCUMENTS\VST3 Presets\Korvane\Vastelo"
  SetOutPath "$0"
  !define PRESET "!insertmacro PRESET_INSTALLER"
  !include "${ENTREE}\presets.nsh"
  !undef PRESET
  SetOutPath "$INSTDIR"

  ; Windows' list of programs, and the presets' folder for the uninstaller (which may run as
  ; another user's shell).
  WriteRegStr HKLM "${CLE_DESINSTALLATION}" "DisplayName" "Vastelo"
  WriteRegStr HKLM "${CLE_DESINSTALLATION}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${CLE_DESINSTALLATION}" "Publisher" "Korvane"
  WriteRegStr HKLM "${CLE_DESINSTALLATION}" "DisplayIcon" "$INSTDIR\Vastelo.exe"
  WriteRegStr HKLM "${CLE_DESINSTALLATION}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${CLE_DESINSTALLATION}" "UninstallString" '"$INSTDIR\${DESINSTALLATEUR}"'
  WriteRegStr HKLM "${CLE_DESINSTALLATION}" "QuietUninstallString" '"$INSTDIR\${DESINSTALLATEUR}" /S'
  WriteRegStr HKLM "${CLE_DESINSTALLATION}" "DossierPresets" "$0"
  WriteRegDWORD HKLM "${CLE_DESINSTALLATION}" "NoModify" 1
  WriteRegDWORD HKLM "${CLE_DESINSTALLATION}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  ReadRegDWORD $1 HKLM "${CLE_DESINSTALLATION}" "DossierVST3Cree"
  ReadRegDWORD $2 HKLM "${CLE_DESINSTALLATION}" "DossierPresetsVST3Cree"

  ; The factory presets by name: a preset a host saved in the same folder stays, and so do the
  ; folders then.
  ReadRegStr $0 HKLM "${CLE_DESINSTALLATION}" "DossierPresets"
  ${If} $0 != ""
    !define PRESET "!insertmacro PRESET_SUPPRIMER"
    !include "${ENTREE}\presets.nsh"
    !undef PRESET
    RMDir "$0"
    ${GetParent} "$0" $3
    RMDir "$3"
    ${If} $2 == 1
      ${GetParent} "$3" $3
      RMDir "$3"
    ${EndIf}
  ${EndIf}

  SetShellVarContext all
  Delete "$SMPROGRAMS\Vastelo.lnk"

  Delete "$COMMONFILES64\VST3\Vastelo.vst3\Contents\x86_64-win\Vastelo.vst3"
  RMDir "$COMMONFILES64\VST3\Vastelo.vst3\Contents\x86_64-win"
  RMDir "$COMMONFILES64\VST3\Vastelo.vst3\Contents"
  RMDir "$COMMONFILES64\VST3\Vastelo.vst3"
  ${If} $1 == 1
    RMDir "$COMMONFILES64\VST3"
  ${EndIf}

  Delete "$INSTDIR\Vastelo.exe"
  Delete "$INSTDIR\${DESINSTALLATEUR}"
  RMDir "$INSTDIR"
  ${GetParent} "$INSTDIR" $3
  RMDir "$3"

  DeleteRegKey HKLM "${CLE_DESINSTALLATION}"
SectionEnd
