; Prompts and searching: the one-line field editor, label and text search, go to line.
; Every prompt works through the BIOS forms of the screen operations, whatever directVideo
; says.

prompts_begin:

; --- The prompt field editor -----------------------------------------------------------------

; editPromptField: edits the field from the cursor, where the caller has put its start, until
; Enter or Esc; on Esc every cell is empty. The caller redraws the view afterwards.
; In:  BP = the field (capacity, then the cells).   Out: CF set for Esc, clear for Enter.
; Changes: AX, BX, CX, DX, SI, DI.
editPromptField:
        call    readCursor
        mov     [editStart], dx
        call    drawPromptField
        mov     word [editIndex], 0
.key:
        mov     ah, keyWaitFn
        int     keyboardBios
        cmp     al, ESCAPE
        je      .escape
        cmp     al, CR
        je      .done                   ; CF clear: equal
        call    applyFieldKey
        jmp     .key
.escape:
        call    clearPromptField
        stc
.done:
        ret

; applyFieldKey: one editing key: the editing keys by scan code, whatever character comes
; with them, then Backspace and typed characters by character code.
; In:  AX = the key, BP = the field.   Changes: AX, BX, CX, DX, SI, DI.
applyFieldKey:
        mov     di, [editIndex]
        lea     di, [bp + di + 1]       ; the cell under the cursor
        mov     bl, [bp]                ; capacity
        cmp     ah, scanDelete
        je      deleteAtCursor
        cmp     ah, scanLeft
        je      .left
        cmp     ah, scanRight
        je      .right
        cmp     ah, scanInsert
        je      .insert
        cmp     ah, scanHome
        je      .clear
        cmp     ah, scanEnd
        je      .clear
        cmp     al, BACKSPACE
        je      .backspace
        cmp     [editIndex], bl
        jae     .ignored
        cmp     al, ESCAPE
        jg      .store                  ; 1Ch to 7Fh, as a signed byte
.ignored:
        ret
.left:                                  ; moving back over spaces at the end removes them
        cmp     byte [editIndex], 0
        je      .ignored
        cmp     byte [di], 0
        jne     .moveLeft
        cmp     byte [di - 1], SPACE
        jne     .moveLeft
        mov     byte [di - 1], 0
.moveLeft:
        dec     word [editIndex]
        jmp     placeFieldCursor
.right:                                 ; past the end of the string the field gains spaces
        cmp     [editIndex], bl
        jae     .ignored
        cmp     byte [di], 0
        jne     .moveRight
        mov     byte [di], SPACE
.moveRight:
        inc     word [editIndex]
        jmp     placeFieldCursor
.insert:
        xor     byte [insertMode], 1
        ret
.clear:
        call    clearPromptField
        jmp     redrawPromptField
.backspace:
        cmp     byte [editIndex], 0
        je      .ignored
        dec     word [editIndex]
        call    placeFieldCursor
        dec     di
        jmp     deleteAtCursor
.store:                                 ; in insert mode the last usable cell is lost
        cmp     byte [insertMode], 0
        je      .put
        xor     bh, bh
        push    ax
        push    di
        mov     cl, bl
        xor     ch, ch
        sub     cx, [editIndex]
        dec     cx                      ; cells from the cursor to capacity - 2 move right
        mov     si, bp
        add     si, bx                  ; BH is 0: SI = the cell capacity - 1
        mov     di, si
        dec     si
        std
        rep     movsb
        cld
        call    redrawPromptField
        pop     di
        pop     ax
.put:
        mov     [di], al
        mov     bl, typedAttribute
        call    biosWriteCell
        inc     word [editIndex]
        jmp     placeFieldCursor

; deleteAtCursor: the cells from the cursor on take the values of the cells after them (the
; endCell's 0 moves into the last usable cell); the field is drawn again.
; In:  DI = the cell under the cursor, BL = capacity.   Changes: AX, BX, CX, DX, SI, DI.
deleteAtCursor:
        mov     cl, bl
        xor     ch, ch
        sub     cx, [editIndex]
        mov     si, di
        inc     si
        rep     movsb
        ; falls into redrawPromptField

; redrawPromptField: the field drawn again from its start, the cursor back on its cell.
redrawPromptField:
        mov     dx, [editStart]
        call    biosSetCursor
        call    drawPromptField
        ; falls into placeFieldCursor

; placeFieldCursor: the cursor onto the cell editIndex.   Changes: DX.
placeFieldCursor:
        mov     dx, [editStart]
        add     dl, [editIndex]
        jmp     biosSetCursor

; drawPromptField: capacity blanks in 71h, then the stored characters in 70h up to the first
; empty cell; the cursor ends where it began.
; In:  BP = the field.   Changes: AX, BX, CX, DX, SI.
drawPromptField:
        call    readCursor
        push    dx
        mov     al, SPACE
        mov     bl, typedAttribute
        mov     cl, [bp]
        xor     ch, ch
        call    writeCells
        lea     si, [bp + 1]
        mov     bl, headerAttribute
.cell:
        lodsb
        or      al, al
        jz      .done
        call    biosSetCursor
        call    biosWriteCell
        inc     dl
        loop    .cell
.done:
        pop     dx
        jmp     biosSetCursor

; clearPromptField: cells 0 to capacity - 1 empty.
; In:  BP = the field.   Changes: AX, CX, DI.
clearPromptField:
        lea     di, [bp + 1]
        mov     cl, [bp]
        xor     ch, ch
        xor     al, al
        rep     stosb
        ret

; writePromptText: the cursor to row 24, column 0, then the zero-terminated text at SI by
; teletype, keeping each cell's attribute.   Changes: AX, DX, SI.
writePromptText:
        mov     dx, statusRow << 8
        call    biosSetCursor
.character:
        lodsb
        or      al, al
        jz      .done
        call    teletypeChar
        jmp     .character
.done:
        ret

; askInStatusRow: a prompt text on row 24, then the field edited from the column given.
; In:  SI = the prompt, DL = the field's column, BP = the field.   Out: as editPromptField.
askInStatusRow:
        push    dx
        call    writePromptText
        pop     dx
        mov     dh, statusRow
        call    biosSetCursor
        jmp     editPromptField

; --- Label and text search --------------------------------------------------------------
search_begin:

; findText: asks for the string on row 24 (field at column 15), then startTextSearch; Esc
; or an empty field search nothing.
findText:
        mov     si, findPrompt
        mov     dl, findFieldColumn
        mov     bp, searchString
        call    askInStatusRow
        jc      redrawView
        cmp     byte [searchString + 1], 0
        je      redrawView
        ; falls into startTextSearch

; startTextSearch: a string that fills the field's 63 cells, or an empty one, is not
; searched; otherwise it is folded to capitals, its length kept in searchLength, and the
; lines walked from topLine, one byte past columnOffset.
startTextSearch:
        mov     di, searchString + 1
        mov     cl, [searchString]
        xor     ch, ch
        xor     al, al
        repne   scasb
        jne     redrawView              ; the string fills the field
        sub     di, searchString + 2    ; its length
        jz      redrawView
        mov     [searchLength], di
        mov     cx, di
        mov     si, searchString + 1
.fold:
        lodsb
        call    foldToCapital
        mov     [si - 1], al
        loop    .fold
        mov     ax, [topLine]
        mov     dx, [columnOffset]
        inc     dx
        jmp     searchFrom

; continueFind: the last string again, from the line after topLine, as it stands.
continueFind:
        mov     ax, [topLine]
        inc     ax
        xor     dx, dx
        ; falls into searchFrom

; searchFrom: walks the lines with matchInLine; a hit puts its line at the top, column 0.
; In:  AX = start line, DX = start offset.
searchFrom:
        mov     bp, matchInLine
        call    walkLines
        jc      .redraw
        mov     [topLine], ax
        mov     word [columnOffset], 0
.redraw:
        jmp     redrawView

; jumpToLabel: the next marker of the label from one byte past the view's first column; the
; view then starts at the marker's "~", neither coordinate limited.
; In:  AL = the label character.
jumpToLabel:
        mov     [searchedLabel], al
        mov     bp, scanLineForLabel
        mov     ax, [topLine]
        mov     dx, [columnOffset]
        inc     dx
        call    walkLines
        jc      .redraw
        mov     [topLine], ax
        mov     cx, si                  ; just after the label character
        call    placeOfLine
        sub     cx, labelMarkerSize
        sub     cx, si
        mov     [columnOffset], cx
.redraw:
        jmp     redrawView

; walkLines: line s from offset p (if p lies before its CR), the lines after it to the last,
; then from line 0 around to line s, each from its start: the first line the scan accepts.
; In:  AX = s (signed), DX = p (unsigned), BP = the line scan (SI = a place in a line; CF
;      clear when it accepts, SI = where it stopped; it may change AX to DI).
; Out: CF clear: AX = the line, SI = where the scan stopped; CF set: nothing found.
; Changes: AX, BX, CX, DX, SI, DI.
walkLines:
        mov     bx, [entryCount]
        dec     bx                      ; the number of lines
        mov     cx, ax                  ; the wrap-around pass ends at s
        or      ax, ax
        jl      .wrap
        cmp     ax, bx
        jge     .wrap
        call    placeOfLine
        mov     di, [di + 2]
        sub     di, si
        dec     di
        dec     di                      ; the bytes before the CR
        cmp     dx, di
        jae     .forward
        add     si, dx
        call    scanLine
        jnc     .found
.forward:
        inc     ax
        cmp     ax, bx
        jge     .wrap
        call    scanLineFromStart
        jnc     .found
        jmp     .forward
.wrap:
        xor     ax, ax
.nextWrap:
        cmp     ax, cx
        jg      .none
        cmp     ax, bx
        jge     .none
        call    scanLineFromStart
        jnc     .found
        inc     ax
        jmp     .nextWrap
.none:
        stc
.found:
        ret

; scanLineFromStart / scanLine: the line scan at BP over line AX from its start, or from SI.
; Out: as the scan.   Changes: DX, SI, DI.
scanLineFromStart:
        call    placeOfLine
scanLine:
        push    ax
        push    bx
        push    cx
        call    bp
        pop     cx
        pop     bx
        pop     ax
        ret

; scanLineForLabel: the three-state scanner: text, after a tilde, at a label position. Two
; tildes in a row are an escaped tilde; it knows no other code.
; In:  SI = place, [searchedLabel].   Out: CF clear and SI just after the label character,
;      or CF set at the CR.   Changes: AL, SI.
scanLineForLabel:
.text:
        lodsb
        cmp     al, CR
        je      .none
        cmp     al, TILDE
        jne     .text
.afterTilde:
        lodsb
        cmp     al, CR
        je      .none
        cmp     al, '#'
        jne     .text
        lodsb                           ; at a label position
        cmp     al, CR
        je      .none
        cmp     al, [searchedLabel]
        je      .found                  ; CF clear: equal
        cmp     al, TILDE
        je      .afterTilde
        jmp     .text
.none:
        stc
.found:
        ret

; matchInLine: whether the line holds the search string from SI on, letters a to z folded
; to capitals; a match lies wholly within the line.
; In:  SI = place, searchString, searchLength.   Out: CF clear for a match.
; Changes: AX, BX, CX, DI, SI.
matchInLine:
        mov     ah, [searchString + 1]
.candidate:
        lodsb
        cmp     al, CR
        je      .none
        call    foldToCapital
        cmp     al, ah
        jne     .candidate
        mov     bx, si                  ; the candidate's second byte
        mov     di, searchString + 2
        mov     cx, [searchLength]
        dec     cx
        jle     .found
.rest:
        mov     al, [bx]
        cmp     al, CR
        je      .none                   ; no later candidate of this line can fit either
        call    foldToCapital
        cmp     al, [di]
        jne     .candidate
        inc     bx
        inc     di
        loop    .rest
.found:
        clc
        ret
.none:
        stc
        ret

; foldToCapital: a to z become A to Z.   In/Out: AL.
foldToCapital:
        cmp     al, 'a'
        jb      .done
        cmp     al, 'z'
        ja      .done
        sub     al, 'a' - 'A'
.done:
        ret

; --- Go to line -------------------------------------------------------------------------
go_to_line_begin:

; goToLine: asks for a line number on row 24 (field at column 19); a number from 0 to the
; number of lines becomes the top line (0 and 1 both the first), without clampTop;
; anything else leaves the view as it was. The column offset is kept.
goToLine:
        mov     si, goToLinePrompt
        mov     dl, lineNumberFieldColumn
        mov     bp, lineNumberField
        call    askInStatusRow
        jc      .redraw
        mov     si, lineNumberField + 1
        cmp     byte [si], 0
        je      .redraw
        call    readLineNumber
        jc      .redraw
        mov     cx, [entryCount]
        dec     cx
        cmp     ax, cx
        jg      .redraw
        or      ax, ax
        jz      .set
        dec     ax
.set:
        mov     [topLine], ax
.redraw:
        jmp     redrawView

lineNumberCells equ 4
; readLineNumber: up to three spaces, then digits up to a space, an empty cell or the end of
; the four cells.
; In:  SI = cell 0.   Out: CF clear and AX = the number, or CF set: refused.
; Changes: AX, BX, CX, DX, SI.
readLineNumber:
        mov     cx, lineNumberCells
.leadingSpace:
        lodsb
        cmp     al, SPACE
        jne     .firstDigit
        loop    .leadingSpace
.refused:
        stc
        ret
.firstDigit:
        xor     bx, bx
        sub     al, '0'
        cmp     al, 9
        ja      .refused
.digit:
        cbw
        xchg    ax, bx
        mov     dx, 10                  ; decimal
        mul     dx
        add     bx, ax
        dec     cx
        jz      .complete
        lodsb
        sub     al, '0'
        cmp     al, 9
        jbe     .digit
        cmp     al, SPACE - '0'
        je      .complete
        cmp     al, 0 - '0'
        jne     .refused
.complete:
        xchg    ax, bx
        clc
        ret

prompts_end:
