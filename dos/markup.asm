; Markup: drawLine reads a line's tilde codes as it draws it; colour codes, label markers,
; escapes and the embedded commands ("~/" and a command byte).

markup_begin:

; drawLine: the bytes of one line from SI into row [drawRow]: up to its line end or 80
; columns. A code takes no column; every ordinary character takes one, shown or hidden. The
; cursor is placed before each byte is read, so it stands where the drawing is while a
; command waits. Nothing is drawn while quitRequested is set. An embedded command that ends
; the drawing does not come back here (endDrawing).
; In:  SI = place in the text.   Changes: AX, BX, CX, DX, SI, DI.
drawLine:
        cmp     byte [quitRequested], 0
        jne     .done
        mov     byte [drawColumn], 0
.next:
        mov     dh, [drawRow]
        mov     dl, [drawColumn]
        call    setCursor
        lodsb
        cmp     al, CR
        je      .done
        cmp     al, LF
        je      .done
        cmp     al, TILDE
        jne     .character
        mov     al, [si]                ; the byte after the tilde, not yet consumed
        cmp     al, TILDE
        je      .escapedTilde
        cmp     al, '{'
        je      .next                   ; the brace is read next, as an ordinary character
        cmp     al, '/'
        je      .command
        cmp     al, '#'
        je      .labelMarker
        call    hexValue
        mov     al, TILDE
        jc      .character              ; a lone tilde
        call    applyColourCode         ; a broken code leaves SI on its digit
        jmp     .next
.escapedTilde:
        inc     si
        jmp     .character
.command:
        inc     si
        call    obeyEmbeddedCommand
        jmp     .next
.labelMarker:
        inc     si                      ; the marker and its label character, whatever it is
        inc     si
        jmp     .next
.character:
        cmp     byte [textHidden], 0
        jne     .taken
        mov     bl, [textAttribute]
        call    writeCell
.taken:
        inc     byte [drawColumn]
        cmp     byte [drawColumn], screenColumns
        jb      .next
.done:
        ret

; applyColourCode: two hex digits at SI set textAttribute and are passed over; anything else
; changes nothing.
; In:  SI.   Out: SI past the code, or unchanged.   Changes: AX, CX.
applyColourCode:
        mov     al, [si]
        call    hexValue
        jc      .done
        mov     ah, al
        mov     al, [si + 1]
        call    hexValue
        jc      .done
        mov     cl, 4                   ; the first digit is the high nibble
        shl     ah, cl
        or      al, ah
        mov     [textAttribute], al
        inc     si
        inc     si
.done:
        ret

; hexValue: the value of a hex digit ("0"-"9", "A"-"F", "a"-"f").
; In:  AL.   Out: AL = 0 to 15 and CF clear, or CF set for any other byte.
hexValue:
        cmp     al, 'a'
        jb      .upper
        sub     al, 'a' - 'A'
.upper:
        sub     al, '0'
        cmp     al, 10
        jb      .digit
        sub     al, 'A' - '0'
        cmp     al, 6
        jnb     .notHex
        add     al, 10
.digit:
        clc
        ret
.notHex:
        stc
        ret

; obeyEmbeddedCommand: the command byte at SI (always consumed) and whatever it reads
; further. Commands that go on or leave a request return with SI where drawing goes on;
; those that end the drawing leave through endDrawing. In a drawing the cycle guard holds
; back, transfer and request commands take their bytes and do nothing.
; In:  SI = the place just after "~/".   Changes: AX, BX, CX, DX, DI; SI.
obeyEmbeddedCommand:
        lodsb
        cmp     byte [guardSuppressing], 0
        je      .obey
        mov     di, transferOrRequest
        mov     cx, transferOrRequestCount
        repne   scasb
        jne     .obey
        cmp     al, '{'
        je      skipBracedText
        cmp     al, 'X'
        jne     .done
        cmp     byte [si], '{'
        jne     .done
        inc     si
        jmp     skipBracedText
.obey:
        mov     di, flagCommands        ; the commands that set one flag
.flag:
        cmp     al, [di]
        je      .setFlag
        add     di, flagCommandSize
        cmp     di, flagCommandsEnd
        jb      .flag
        mov     bx, scrollUpThenRedraw
        cmp     al, 'U'
        je      .end
        mov     bx, scrollDownThenRedraw
        cmp     al, 'D'
        je      .end
        mov     bx, goToTop
        cmp     al, 'T'
        je      .end
        mov     bx, runCommandThenTop
        cmp     al, 'X'
        je      .end
        cmp     al, '{'
        je      searchTextCommand
        cmp     al, 'W'
        je      waitForKeyCommand
        cmp     al, 'H'
        je      headerCommand
        cmp     al, 'F'
        je      footerCommand
        cmp     al, '0'
        jb      .done
        cmp     al, '9'
        ja      .done
        mov     [pendingLabel], al
.done:
        ret
.setFlag:
        mov     bl, [di + 1]
        xor     bh, bh
        mov     al, [di + 2]
        mov     [flagsBase + bx], al
        ret
.end:
        jmp     endDrawing

; The commands that set one control flag: the command, the flag's place from flagsBase, the
; value. Then the commands a held-back drawing passes over.
flagsBase equ autoScrollRequest
flagCommands:
        db      'O', textHidden - flagsBase, 0FFh
        db      'N', textHidden - flagsBase, 0
        db      'P', keysRestricted - flagsBase, 1
        db      'R', keysRestricted - flagsBase, 0
        db      'Q', quitRequested - flagsBase, 0FFh
        db      'S', autoScrollRequest - flagsBase, requestForward
        db      'B', autoScrollRequest - flagsBase, requestBackward
        db      'Z', autoScrollRequest - flagsBase, requestRestartAtTop
flagCommandsEnd:
flagCommandSize equ 3                   ; the command, its flag's place, the value
transferOrRequest:
        db      'UDTX{QSBZ0123456789'
transferOrRequestCount equ $ - transferOrRequest

; skipBracedText: passes over bytes up to a "}" or CR, which is consumed too.
; In:  SI.   Out: SI after the end.   Changes: AL.
skipBracedText:
        lodsb
        cmp     al, '}'
        je      .done
        cmp     al, CR
        jne     skipBracedText
.done:
        ret

; The operations that commands ending a drawing hand over to endDrawing: a one-line scroll
; then a full redraw (unless the line brought in ended that too), or a command run then the
; top of the document.
scrollUpThenRedraw:
        call    scrollViewUp
        jmp     redrawView
scrollDownThenRedraw:
        call    scrollViewDown
        jmp     redrawView
runCommandThenTop:
        call    runDocumentCommand
        jmp     goToTop

; The command handlers below: In: SI = the place after the command byte. Out: SI where
; drawing goes on. Changes: AX, BX, CX, DX, DI.

; searchTextCommand: up to 63 bytes into searchString, then one or two cells emptied behind
; them (later cells keep what they held); the view one line on, then startTextSearch.
searchTextCommand:
        mov     di, searchString
        mov     al, searchCapacity
        stosb
        mov     cx, searchCapacity
.copy:
        lodsb
        cmp     al, '}'
        je      .copied
        cmp     al, CR
        je      .copied
        stosb
        loop    .copy
.copied:
        mov     byte [di], 0
        jcxz    .advance
        mov     byte [di + 1], 0
.advance:
        inc     word [topLine]
        mov     bx, startTextSearch
        jmp     endDrawing

; waitForKeyCommand: the waiting keys discarded, then one key; Esc ends the program.
waitForKeyCommand:
        mov     ah, keyPeekFn
        int     keyboardBios
        jz      .wait
        call    removeKey
        jmp     waitForKeyCommand
.wait:
        call    removeKey
        call    readerCanAct
        cmp     al, ESCAPE
        je      exitViewer
        ret

; headerCommand / footerCommand: the header (all 81 cells) or the key help (cells 0 to 62)
; blanked, the byte after the letter taken whatever it is, and a braced text copied in raw
; and drawn at once.
headerCommand:
        mov     di, headerLine
        mov     cx, headerCells
        mov     bx, headerCells
        mov     dx, drawHeaderLine
        jmp     setLineText
footerCommand:
        mov     di, statusLine
        mov     cx, footerCells
        mov     bx, statusCells
        mov     dx, drawStatusLine
; setLineText: In: DI = the line, CX = cells blanked, BX = cells kept, DX = its drawing.
setLineText:
        push    di
        mov     al, SPACE
        rep     stosb
        pop     di
        lodsb
        cmp     al, '{'
        jne     .done
.copy:
        lodsb
        cmp     al, '}'
        je      .draw
        cmp     al, CR
        je      .draw
        or      bx, bx
        jz      .copy                   ; no room left: read on, keep nothing
        dec     bx
        stosb
        jmp     .copy
.draw:
        push    si
        call    dx
        pop     si
.done:
        ret

markup_end:
