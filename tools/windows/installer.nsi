; The Windows installer, made from the portable folder by tools/windows/installer.sh:
;   makensis -DVERSION=2.0.0 -DFILES=klokkavard-files.nsh -DOUTFILE=... installer.nsi
;
; By default it installs for the current user, without administrator rights, into
; %LOCALAPPDATA%\Programs\Klokkavard with its entries under HKCU. /ALLUSERS, from a prompt run
; as administrator, installs for everyone into Program Files with its entries under HKLM.
; /AUTOSTART ticks "start at login" for a silent (/S) installation.
;
; The installer never creates msg: the program makes it where it may keep reminders. The
; uninstaller removes exactly the files it installed, so reminders stay, both a msg folder
; beside the program (the folder then stays too) and the data folder in %LOCALAPPDATA%.

Unicode true
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
; zlib: made and unpacked several times faster than LZMA, for a quarter more size.
SetCompressor zlib

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define NAME "Klokkavard"
!define EXE "klokkavard.exe"
!define UNINSTALLER "uninstall.exe"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Klokkavard"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"

Name "${NAME}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${NAME}"
BrandingText "${NAME} ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 ProductName "${NAME}"
VIAddVersionKey /LANG=0 ProductVersion "${VERSION}"
VIAddVersionKey /LANG=0 FileVersion "${VERSION}"
VIAddVersionKey /LANG=0 FileDescription "${NAME} installer"
VIAddVersionKey /LANG=0 LegalCopyright "${NAME} developers"

Var AllUsers

!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
; Only for the user's own installation: started from an installer run as administrator, the
; program could make msg in Program Files, writable by that administrator alone.
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION StartProgram
!define MUI_PAGE_CUSTOMFUNCTION_SHOW FinishShow
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

!include "${FILES}"

; Chooses the user's or everyone's folders, keys and menu; "un." for the uninstaller.
!macro ChooseScope un
Function ${un}ChooseScope
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/ALLUSERS" $1
    ${If} ${Errors}
        StrCpy $AllUsers 0
        SetShellVarContext current
        Return
    ${EndIf}
    UserInfo::GetAccountType
    Pop $1
    ${If} $1 != "Admin"
        MessageBox MB_ICONSTOP|MB_OK "Для установки для всех пользователей запустите программу от имени администратора." /SD IDOK
        SetErrorLevel 740
        Quit
    ${EndIf}
    StrCpy $AllUsers 1
    SetShellVarContext all
FunctionEnd
!macroend
!insertmacro ChooseScope ""
!insertmacro ChooseScope "un."

Function un.onInit
    Call un.ChooseScope
FunctionEnd

; $1: the uninstaller's switch for this scope, $2: the size in KiB.
!macro WriteUninstallEntry root
    WriteRegStr ${root} "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
    WriteRegStr ${root} "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr ${root} "${UNINSTALL_KEY}" "Publisher" "${NAME} developers"
    WriteRegStr ${root} "${UNINSTALL_KEY}" "DisplayIcon" '"$INSTDIR\${EXE}",0'
    WriteRegStr ${root} "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr ${root} "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"$1'
    WriteRegStr ${root} "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}"$1 /S'
    WriteRegDWORD ${root} "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD ${root} "${UNINSTALL_KEY}" "NoRepair" 1
    WriteRegDWORD ${root} "${UNINSTALL_KEY}" "EstimatedSize" $2
!macroend

Section "Klokkavard" SecProgram
    SectionIn RO
    ; Over an installation whose program runs, its files could not be replaced.
    ${If} ${FileExists} "$INSTDIR\${EXE}"
        ClearErrors
        FileOpen $0 "$INSTDIR\${EXE}" a
        ${If} ${Errors}
            MessageBox MB_ICONSTOP|MB_OK "Закройте Klokkavard (значок в области уведомлений) и повторите установку." /SD IDOK
            SetErrorLevel 2
            Quit
        ${EndIf}
        FileClose $0
    ${EndIf}
    !insertmacro InstallFiles
    WriteUninstaller "$INSTDIR\${UNINSTALLER}"
    CreateShortcut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\${EXE}" "" "$INSTDIR\${EXE}" 0 \
        SW_SHOWNORMAL "" "Будильник и напоминания"

    StrCpy $1 ""
    ${If} $AllUsers == 1
        StrCpy $1 " /ALLUSERS"
    ${EndIf}
    ${GetSize} "$INSTDIR" "/S=0K" $2 $3 $4
    ${If} $AllUsers == 1
        !insertmacro WriteUninstallEntry HKLM
    ${Else}
        !insertmacro WriteUninstallEntry HKCU
    ${EndIf}
SectionEnd

Section /o "Запускать при входе в систему" SecAutostart
    ${If} $AllUsers == 1
        WriteRegStr HKLM "${RUN_KEY}" "${NAME}" '"$INSTDIR\${EXE}"'
    ${Else}
        WriteRegStr HKCU "${RUN_KEY}" "${NAME}" '"$INSTDIR\${EXE}"'
    ${EndIf}
SectionEnd

Function FinishShow
    ${If} $AllUsers == 1
        SendMessage $mui.FinishPage.Run ${BM_SETCHECK} ${BST_UNCHECKED} 0
        ShowWindow $mui.FinishPage.Run ${SW_HIDE}
    ${EndIf}
FunctionEnd

Function StartProgram
    ${If} $AllUsers == 0
        Exec '"$INSTDIR\${EXE}"'
    ${EndIf}
FunctionEnd

; After the sections, whose numbers it uses.
Function .onInit
    ; Program Files for everyone, unless /D named a folder.
    StrCpy $2 0
    ${If} $INSTDIR == "$LOCALAPPDATA\Programs\${NAME}"
        StrCpy $2 1
    ${EndIf}
    Call ChooseScope
    ${If} $AllUsers == 1
    ${AndIf} $2 == 1
        StrCpy $INSTDIR "$PROGRAMFILES64\${NAME}"
    ${EndIf}
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/AUTOSTART" $1
    ${IfNot} ${Errors}
        SectionSetFlags ${SecAutostart} ${SF_SELECTED}
    ${EndIf}
FunctionEnd

Section "Uninstall"
    ; A running program keeps its files: it is closed first.
    ClearErrors
    Delete "$INSTDIR\${EXE}"
    ${If} ${Errors}
        MessageBox MB_ICONSTOP|MB_OK "Закройте Klokkavard (значок в области уведомлений) и повторите удаление." /SD IDOK
        SetErrorLevel 2
        Abort
    ${EndIf}
    !insertmacro UninstallFiles
    Delete "$INSTDIR\${UNINSTALLER}"
    ; Only when empty: a msg folder of reminders keeps it.
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\${NAME}.lnk"
    ${If} $AllUsers == 1
        DeleteRegValue HKLM "${RUN_KEY}" "${NAME}"
        DeleteRegKey HKLM "${UNINSTALL_KEY}"
    ${Else}
        DeleteRegValue HKCU "${RUN_KEY}" "${NAME}"
        DeleteRegKey HKCU "${UNINSTALL_KEY}"
    ${EndIf}
SectionEnd
