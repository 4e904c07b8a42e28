; A self-extracting Web book made with NSIS (makensis 3), as a book maker would start one.
; It unpacks webbook-autorun.exe and its parameters files into its plug-ins folder, asks
; the reader's consent before it extracts the book, extracts it, then runs setup mode on
; the folder it extracted into. Run silently (/S), it runs the program silently too.
; Its uninstaller, listed among the reader's programs, carries the program too and runs
; removal mode before it removes the book's folder.
; For Windows: WriteINIStr writes the parameters files in the ANSI code page, as the
; program reads them.
;
;   makensis -DPROGRAM="$PWD/build/windows-x86/shipped/webbook-autorun.exe" \
;            -DOUTFILE="$PWD/livre-web.exe" samples/nsis-book/livre-web.nsi
;
; from the repository's root: makensis reads relative paths from this script's folder.
;
; PROGRAM: the x86 program, unless the reader software's component is 64-bit; then the
; x86-64 program and -DSTUB=amd64-unicode, so the book itself is 64-bit too.
; START_FILE: the name under which the book's start page is extracted (index.html).
; RUN_LOG: while you make and try the book, a file to which every run of the program
; appends what it did and why, e.g. -DRUN_LOG='$TEMP\livre-web.log'; off in a book you ship.
; BOOK_ID: the book's identifier, another for each book.
; The file is UTF-8 with a byte-order mark, which makensis needs to read it as UTF-8.

Unicode true
!ifdef STUB
  Target ${STUB}
!endif
!ifndef PROGRAM
  !define PROGRAM "..\..\build\windows-x86\shipped\webbook-autorun.exe"
!endif
!ifndef OUTFILE
  !define OUTFILE "livre-web.exe"
!endif
!ifndef BOOK
  !define BOOK "..\sample-book\book"
!endif
!ifndef START_FILE
  !define START_FILE "index.html"
!endif
!ifdef RUN_LOG
  !define LOG_OPTION '-logfilename "${RUN_LOG}"'
!else
  !define LOG_OPTION ""
!endif
!ifndef BOOK_ID
  !define BOOK_ID "{5A1E0C8B-7D4F-4C2A-9E3B-1F6D8A2C4B70}"
!endif
; The reader's own list of programs: no administrator rights needed to be listed there.
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${BOOK_ID}"

Name "Encyclopédie du jardin"
OutFile "${OUTFILE}"
; The program writes only the reader's own registry and folders: no elevation.
RequestExecutionLevel user
InstallDir "$DOCUMENTS\Livres Web\Encyclopedie du jardin"
SetCompressor /SOLID lzma

Page directory
Page instfiles

; 1 when the book runs silently (/S): nobody is there to answer the program's dialogs.
Var Silent

Function .onInit
  StrCpy $Silent 0
  IfSilent 0 +2
    StrCpy $Silent 1
FunctionEnd

Function un.onInit
  StrCpy $Silent 0
  IfSilent 0 +2
    StrCpy $Silent 1
FunctionEnd

; Starts the program from the plug-ins folder and waits for it. Every path is quoted: the
; program reads a value's "-" or "/" outside quotes as the next option.
!macro RunAutorun ARGUMENTS
  ExecWait '"$PLUGINSDIR\webbook-autorun.exe" ${ARGUMENTS} -silent $Silent -rtpfilename "$PLUGINSDIR\rapport.ini" ${LOG_OPTION}'
!macroend

; The book's options, the same for setup and removal: removal finds what setup made by them.
; No "mode" key: the file's would win over the command line's.
!macro WriteBookParameters FILE
  WriteINIStr "${FILE}" parameters autorunbookid "${BOOK_ID}"
  WriteINIStr "${FILE}" parameters targetfilepath "${START_FILE}"
  WriteINIStr "${FILE}" parameters shortcuticonpath "livre.ico"
  WriteINIStr "${FILE}" parameters readerJSpath "lecteur.js"
  WriteINIStr "${FILE}" parameters importtoliradofilename "import.7xe"
  WriteINIStr "${FILE}" parameters openshortcutname "Ouvrir le livre"
  WriteINIStr "${FILE}" parameters desktopshortcutname "Encyclopedie du jardin"
!macroend

Section "Livre"
  InitPluginsDir
  SetOutPath "$PLUGINSDIR"
  File "/oname=webbook-autorun.exe" "${PROGRAM}"

  ; Before the extraction: the reader's consent, and the book's referral entry.
  WriteINIStr "$PLUGINSDIR\consentement.ini" parameters autorunbookid "${BOOK_ID}"
  WriteINIStr "$PLUGINSDIR\consentement.ini" parameters authoruserid "{0F3C2B1A-9E8D-4C7B-A6F5-E4D3C2B1A098}"
  WriteINIStr "$PLUGINSDIR\consentement.ini" parameters authorliradosku "ENCYCLO-2026-FR"
  WriteINIStr "$PLUGINSDIR\consentement.ini" parameters authorpartnerid "EDITIONS-DU-POTAGER"
  !insertmacro RunAutorun '-mode 1 -parametersfilepath "$PLUGINSDIR\consentement.ini"'

  SetOutPath "$INSTDIR"
  File "/oname=${START_FILE}" "${BOOK}\index.html"
  File "${BOOK}\livre.ico"

  ; The uninstaller, and its place in the reader's list of programs.
  WriteUninstaller "$INSTDIR\desinstaller.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" DisplayName "Encyclopédie du jardin"
  WriteRegStr HKCU "${UNINSTALL_KEY}" UninstallString '"$INSTDIR\desinstaller.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" QuietUninstallString '"$INSTDIR\desinstaller.exe" /S'
  WriteRegStr HKCU "${UNINSTALL_KEY}" InstallLocation "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" DisplayIcon "$INSTDIR\livre.ico"
  WriteRegStr HKCU "${UNINSTALL_KEY}" Publisher "Éditions du Potager"
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" NoModify 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" NoRepair 1

  ; After it: the reader script, the shortcuts, the book file type and the end dialog.
  !insertmacro WriteBookParameters "$PLUGINSDIR\installation.ini"
  !insertmacro RunAutorun '-mode 2 -installdirectory "$INSTDIR" -parametersfilepath "$PLUGINSDIR\installation.ini"'

  ; Leave the plug-ins folder, so that NSIS can remove it with the program.
  SetOutPath "$INSTDIR"
SectionEnd

; The uninstaller carries the program as well: removal mode takes back what setup made
; whose names only setup knew (the shortcuts, numbered or named by the reader, their
; launchers, the reader script, the import marker, the book file type once no book needs
; it). Then the folder holds only the book's own files, removed one by one, and the folder
; itself: never RMDir /r, which would take whatever the reader put there.
Section "Uninstall"
  InitPluginsDir
  SetOutPath "$PLUGINSDIR"
  File "/oname=webbook-autorun.exe" "${PROGRAM}"
  !insertmacro WriteBookParameters "$PLUGINSDIR\suppression.ini"
  !insertmacro RunAutorun '-mode 4 -installdirectory "$INSTDIR" -parametersfilepath "$PLUGINSDIR\suppression.ini"'

  Delete "$INSTDIR\${START_FILE}"
  Delete "$INSTDIR\livre.ico"
  Delete "$INSTDIR\desinstaller.exe"
  SetOutPath "$TEMP"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
