; The text screen layer: every cell the viewer shows goes through here. setCursor and
; writeCell follow directVideo (the BIOS, or a store into video memory in step with the
; display's retrace); every other operation always goes through the video BIOS, page 0.

screen_begin:

; setCursor: places the cursor for the next writeCell. In direct mode only cellOffset moves.
; In:  DH = row, DL = column.   Changes: nothing but flags.
setCursor:
        cmp     byte [directVideo], 0
        je      biosSetCursor
        push    ax
        mov     al, screenColumns
        mul     dh
        add     al, dl
        adc     ah, 0
        shl     ax, 1
        mov     [cellOffset], ax
        pop     ax
        ret

; biosSetCursor: INT 10h function 02h on page 0.
; In:  DH = row, DL = column.   Changes: nothing.
biosSetCursor:
        push    ax
        push    bx
        mov     ah, biosSetCursorFn
        xor     bh, bh
        int     videoBios
        pop     bx
        pop     ax
        ret

; readCursor: INT 10h function 03h on page 0.
; Out: DH = row, DL = column.   Changes: AX, CX.
readCursor:
        push    bx
        mov     ah, biosReadCursorFn
        xor     bh, bh
        int     videoBios
        pop     bx
        ret

; writeCell: one cell at the cursor (BIOS) or at cellOffset (direct, retrace-synchronised);
; neither moves.
; In:  AL = character, BL = attribute.   Changes: AX.
writeCell:
        cmp     byte [directVideo], 0
        je      biosWriteCell
        push    bx
        push    dx
        push    di
        push    es
        mov     ah, bl
        xchg    ax, bx                  ; BX = the cell word
        mov     dx, [crtStatusPort]
.inRetrace:                             ; let a retrace in progress end
        in      al, dx
        test    al, retraceBit
        jnz     .inRetrace
        cli
.awaitRetrace:                          ; and store at the start of the next
        in      al, dx
        test    al, retraceBit
        jz      .awaitRetrace
        mov     es, [videoSegment]
        mov     di, [cellOffset]
        mov     [es:di], bx
        sti
        pop     es
        pop     di
        pop     dx
        pop     bx
        ret

; biosWriteCell: INT 10h function 09h, count 1.
; In:  AL = character, BL = attribute.   Changes: nothing.
biosWriteCell:
        push    cx
        mov     cx, 1
        call    writeCells
        pop     cx
        ret

; writeCells: INT 10h function 09h: CX copies of the cell along the row; the cursor stays.
; In:  AL = character, BL = attribute, CX = count.   Changes: nothing.
writeCells:
        push    ax
        push    bx
        mov     ah, biosWriteCellFn
        xor     bh, bh
        int     videoBios
        pop     bx
        pop     ax
        ret

; clearWindow: INT 10h function 07h with 0 lines blanks the window.
; In:  CH, CL = top row, left column; DH, DL = bottom row, right column; BH = attribute.
; Changes: AX.
clearWindow:
        mov     ax, biosScrollDownFn << 8
        int     videoBios
        ret

; scrollTextAreaUp / scrollTextAreaDown: the text area (rows 1 to 23) by one row, up (INT 10h
; 06h) or down (07h); the row opened is blank in textAttribute.   Changes: AX, BX, CX, DX.
scrollTextAreaUp:
        mov     ax, (biosScrollUpFn << 8) | 1
        jmp     scrollTextArea
scrollTextAreaDown:
        mov     ax, (biosScrollDownFn << 8) | 1
scrollTextArea:
        mov     bh, [textAttribute]
        mov     cx, firstTextRow << 8
        mov     dx, (lastTextRow << 8) | lastColumn
        int     videoBios
        ret

; teletypeChar: INT 10h function 0Eh on page 0; the cell keeps its attribute.
; In:  AL = character.   Changes: AX.
teletypeChar:
        push    bx
        mov     ah, biosTeletypeFn
        xor     bh, bh
        int     videoBios
        pop     bx
        ret

screen_end:
