; The viewer's life: start-up, the main loop, the key reader, exit; drawing the view; the
; cycle guard; navigation and one-line scrolls; auto-scroll.
;
; A drawing that an embedded command ends is abandoned by endDrawing: the stack goes back to
; the main loop's level and the command's operation runs from there, so transfers that
; follow each other without end use no stack.

viewer_begin:

; startViewer: chooses the video memory of the mode, refuses any mode but 2, 3 and 7, then
; shows the document from the top and runs the main loop. Never returns.
startViewer:
        cld
        mov     ah, biosVideoModeFn
        int     videoBios
        cmp     al, monoMode
        je      .accepted
        mov     word [videoSegment], colourSegment
        mov     word [crtStatusPort], colourStatusPort
        cmp     al, colourTextModes
        je      .accepted
        cmp     al, colourTextModes + 1
        je      .accepted
        mov     dx, videoModeMessage
        mov     ah, dosPrintFn
        int     dos
        int     dosEndProgram
.accepted:
        call    goToTop
        ; falls into the main loop

; mainLoop: one turn: the requests the last drawings left (leave, label, auto-scroll), in
; that order, else one key and its action. Every action comes back here.
mainLoop:
        mov     sp, mainLoopStack
        cmp     byte [quitRequested], 0
        jne     exitViewer
        mov     al, [pendingLabel]
        or      al, al
        jz      .autoScroll
        xor     ah, ah
        mov     [pendingLabel], ah
        mov     [autoScrollRequest], ah
        call    jumpToLabel
        jmp     mainLoop
.autoScroll:
        mov     al, [autoScrollRequest]
        cmp     al, requestForward
        je      .forward
        cmp     al, requestBackward
        je      .backward
        cmp     al, requestRestartAtTop
        jne     .key
        mov     byte [autoScrollRequest], 0
        call    goToTop
        jmp     mainLoop
.forward:
        call    autoScrollForward
        jmp     mainLoop
.backward:
        call    autoScrollBackward
        jmp     mainLoop
.key:
        call    readKey
        call    readerCanAct
        cmp     bl, actionUp * 2
        je      .restricted
        mov     byte [textHidden], 0
.restricted:                            ; only function keys and Esc while keys are restricted
        cmp     byte [keysRestricted], 0
        je      .carryOut
        cmp     bl, actionLabelJump * 2
        je      .carryOut
        cmp     bl, actionQuit * 2
        jne     .key
.carryOut:
        call    [actionTable + bx]
        jmp     mainLoop

actionTable:
        dw      jumpToLabel, moveLeft, moveRight, goToTop, moveToEnd, exitViewer
        dw      pageUp, pageDown, lineDown, lineUp, writeDocument, findText
        dw      continueFind, goToLine, autoScrollForward, autoScrollBackward

; readKey: waits for a key that selects an action. "S" and "s" flip directVideo and are no
; action; other keys are told apart by scan code.
; Out: BX = action * 2; AL = the label character for LabelJump.   Changes: AX, BX, CX, DI.
readKey:
        mov     ah, keyWaitFn
        int     keyboardBios
        mov     bl, al
        and     bl, ~letterCaseBit      ; "s" as "S"
        cmp     bl, 'S'
        jne     .lookUp
        xor     byte [directVideo], 1
        jmp     readKey
.lookUp:
        mov     al, ah
        mov     di, scanCodeTable
        mov     cx, scanCodeCount
        repne   scasb
        jne     .functionKey
        sub     di, scanCodeTable       ; position k, counted from 1
        mov     bx, di
        shl     bx, 1
        ret
.functionKey:                           ; F1 to F9 give "1" to "9", F10 gives "0"
        cmp     al, scanF1
        jb      readKey
        cmp     al, scanF10
        ja      readKey
        sub     al, scanF1 - '1'
        cmp     al, '9'
        jbe     .label
        mov     al, '0'
.label:
        xor     bx, bx
        ret

; exitViewer: blanks the status row in 17h, rests the cursor at row 23, column 0 and ends the
; program with exit code 0.
exitViewer:
        mov     cx, statusRow << 8
        mov     dx, (statusRow << 8) | lastColumn
        mov     bh, exitStatusAttribute
        call    clearWindow
        mov     dx, lastTextRow << 8
        call    setCursor
        mov     ax, dosExit0
        int     dos

; endDrawing: abandons the drawing in progress and whatever was drawing it, runs the
; operation an embedded command asked for from the main loop's level, then the main loop.
; In:  BX = the operation; SI as the operation needs it.
endDrawing:
        mov     sp, mainLoopStack
        call    bx
        jmp     mainLoop

; --- Drawing the view ------------------------------------------------------------------
drawing_begin:

; goToTop: the top of the document, the leading colour code read again, a full redraw.
; Changes: AX, BX, CX, DX, SI, DI.
goToTop:
        xor     ax, ax
        mov     [topLine], ax
        mov     [columnOffset], ax
        cmp     byte [textStart], TILDE
        jne     redrawView
        mov     si, textStart + 1
        call    applyColourCode
        ; falls into redrawView

; redrawView: the text area blanked, the header, the 23 rows and the status row.
; Changes: AX, BX, CX, DX, SI, DI.
redrawView:
        mov     al, kindFullRedraw
        call    beginDrawing
        call    clearTextArea
        call    drawRows
        jmp     updateStatusLine

; clearTextArea: rows 1 to 23 blank in textAttribute, then drawHeaderLine.
clearTextArea:
        mov     cx, firstTextRow << 8
        mov     dx, (lastTextRow << 8) | lastColumn
        mov     bh, [textAttribute]
        call    clearWindow
        ; falls into drawHeaderLine

; drawHeaderLine: row 0 from headerLine in 70h.   Changes: AX, BX, DX, SI.
drawHeaderLine:
        mov     si, headerLine
        xor     dh, dh
        jmp     drawFixedRow

; updateStatusLine: the Row and Col digits into statusLine, then drawStatusLine.
updateStatusLine:
        mov     ax, [topLine]
        mov     di, rowDigitsEnd
        mov     cx, rowDigitCount
        call    putDigits
        mov     ax, [columnOffset]
        mov     di, colDigitsEnd
        mov     cl, colDigitCount
        call    putDigits
        ; falls into drawStatusLine

; drawStatusLine: the BIOS cursor to row 23, column 0, then row 24 from statusLine in 70h.
; Changes: AX, BX, DX, SI.
drawStatusLine:
        mov     dx, lastTextRow << 8
        call    biosSetCursor
        mov     si, statusLine
        mov     dh, statusRow
        ; falls into drawFixedRow

; drawFixedRow: 80 cells from SI into row DH in 70h, through the mode-dependent forms.
drawFixedRow:
        xor     dl, dl
        mov     bl, headerAttribute
.cell:
        call    setCursor
        lodsb
        call    writeCell
        inc     dl
        cmp     dl, screenColumns
        jb      .cell
        ret

; putDigits: the last CX decimal digits of AX + 1 (unsigned), the last one at DI.
; Changes: AX, BX, CX, DX, DI.
putDigits:
        inc     ax
        mov     bx, 10                  ; decimal
.digit:
        xor     dx, dx
        div     bx
        add     dl, '0'
        mov     [di], dl
        dec     di
        loop    .digit
        ret

; drawRows: text rows 1 to 23 from topLine on; rows past the last line stay blank.
drawRows:
        mov     cx, firstTextRow
.row:
        mov     ax, [topLine]
        dec     ax
        add     ax, cx                  ; the line of this row
        mov     dx, [entryCount]
        dec     dx
        cmp     ax, dx
        jge     .done
        push    cx
        call    drawTextRow
        pop     cx
        inc     cx
        cmp     cl, lastTextRow
        jbe     .row
.done:
        ret

; drawTextRow: one line into one row after skipping columnOffset raw bytes of it (an
; unsigned count); a line end among them, or an index that names no line, leaves it blank.
; In:  AX = line index, CL = row.   Changes: AX, BX, CX, DX, SI, DI.
drawTextRow:
        mov     [drawRow], cl
        or      ax, ax
        jl      .blank
        mov     dx, [entryCount]
        dec     dx
        cmp     ax, dx
        jge     .blank
        call    placeOfLine
        mov     cx, [columnOffset]
        jcxz    .draw
.skip:
        lodsb
        cmp     al, CR
        je      .blank
        cmp     al, LF
        je      .blank
        loop    .skip
.draw:
        jmp     drawLine
.blank:
        ret

; placeOfLine: where a line begins.
; In:  AX = line index.   Out: SI = its place, DI = its lineStarts entry.   Changes: flags.
placeOfLine:
        mov     di, ax
        shl     di, 1
        add     di, [lineStartsAddress]
        mov     si, [di]
        ret

; --- The cycle guard ---------------------------------------------------------------------
cycle_guard_begin:

; readerCanAct: the reader has had a chance to act; every view may be drawn with its
; commands again.   Changes: nothing.
readerCanAct:
        mov     word [guardCount], 0
        mov     byte [guardSuppressing], 0
        ret

; beginDrawing: called as a drawing begins. A view already drawn since the reader could act,
; or a full record, holds this drawing back: it obeys no transfer or request command.
; In:  AL = drawing kind.   Changes: BX, CX, DX, DI.
beginDrawing:
        mov     di, guardRecord
        mov     cx, [guardCount]
        mov     bx, [topLine]
        mov     dx, [columnOffset]
        jcxz    .new
.look:
        cmp     [di], bx
        jne     .next
        cmp     [di + 2], dx
        jne     .next
        cmp     [di + 4], al
        je      .holdBack
.next:
        add     di, guardViewSize
        loop    .look
.new:
        cmp     di, guardRecord + guardRoom * guardViewSize
        je      .holdBack
        mov     [di], bx
        mov     [di + 2], dx
        mov     [di + 4], al
        inc     word [guardCount]
        mov     byte [guardSuppressing], 0
        ret
.holdBack:
        mov     byte [guardSuppressing], 1
        ret

; --- Navigation and one-line scrolls -----------------------------------------------------
navigation_begin:

; lastTopLine: entryCount - 24, or 0 for a document of 23 lines or fewer.
; Out: AX.   Changes: flags.
lastTopLine:
        mov     ax, [entryCount]
        sub     ax, lastTopGap
        jge     .done
        xor     ax, ax
.done:
        ret

; clampTop: brings topLine into 0 .. lastTopLine.   Changes: AX.
clampTop:
        call    lastTopLine
        cmp     [topLine], ax
        jle     .low
        mov     [topLine], ax
.low:
        cmp     word [topLine], 0
        jge     .done
        mov     word [topLine], 0
.done:
        ret

; scrollViewDown: one line towards the end, if the view can move: the text area scrolls up
; and the line brought in is drawn into row 23.   Changes: AX, BX, CX, DX, SI, DI.
scrollViewDown:
        mov     ax, [entryCount]
        cmp     ax, pageLines
        jle     .done
        sub     ax, lastTopGap
        cmp     [topLine], ax
        jge     .done
        inc     word [topLine]
        mov     al, kindRowFromBelow
        call    beginDrawing
        call    scrollTextAreaUp
        mov     ax, [topLine]
        add     ax, pageLines - 1
        mov     cl, lastTextRow
        jmp     drawTextRow
.done:
        ret

; scrollViewUp: one line towards the start, unless topLine is 0: the text area scrolls down
; and the line brought in is drawn into row 1.   Changes: AX, BX, CX, DX, SI, DI.
scrollViewUp:
        cmp     word [topLine], 0
        je      .done
        dec     word [topLine]
        mov     al, kindRowFromAbove
        call    beginDrawing
        call    scrollTextAreaDown
        mov     ax, [topLine]
        mov     cl, firstTextRow
        jmp     drawTextRow
.done:
        ret

; The key actions of navigation: each ends in a redraw, a status update or nothing, and
; changes AX, BX, CX, DX, SI, DI.

; moveLeft: columnOffset 20 less, not below 0; a redraw even when nothing changed.
moveLeft:
        mov     ax, [columnOffset]
        sub     ax, columnStep
        jge     .set
        xor     ax, ax
.set:
        mov     [columnOffset], ax
        jmp     redrawView

; moveRight: columnOffset 20 more, not above 1020 (an offset above it, from a label jump,
; comes back to 1020); a redraw even when nothing changed.
moveRight:
        mov     ax, widestColumnOffset
        cmp     [columnOffset], ax
        jg      .set
        mov     ax, [columnOffset]
        add     ax, columnStep
        cmp     ax, widestColumnOffset
        jle     .set
        mov     ax, widestColumnOffset
.set:
        mov     [columnOffset], ax
        jmp     redrawView

; moveToEnd: the last screen of the document, column 0.
moveToEnd:
        mov     word [columnOffset], 0
        mov     ax, [entryCount]
        sub     ax, lastTopGap
        jmp     setTopThenRedraw

; pageUp: 23 lines back; at the top nothing happens, not even a redraw.
pageUp:
        mov     ax, [topLine]
        or      ax, ax
        jz      .done
        sub     ax, pageLines
        jmp     setTopThenRedraw
.done:
        ret

; pageDown: 23 lines on; a redraw even when nothing changed.
pageDown:
        mov     ax, [topLine]
        add     ax, pageLines
; setTopThenRedraw: In: AX = the new topLine, brought into the document by clampTop.
setTopThenRedraw:
        mov     [topLine], ax
        call    clampTop
        jmp     redrawView

; lineDown: scrollViewDown, then the status row, also when the view did not move.
lineDown:
        call    scrollViewDown
        jmp     updateStatusLine

; lineUp: at the top nothing; otherwise scrollViewUp and the status row.
lineUp:
        cmp     word [topLine], 0
        je      .done
        call    scrollViewUp
        jmp     updateStatusLine
.done:
        ret

; --- Auto-scroll ----------------------------------------------------------------------------
auto_scroll_begin:

; autoScrollForward / autoScrollBackward: one line at a time every P ticks (P = 8 at the
; start); Insert halves P, Delete doubles it, Space pauses, any other key stops the run and
; is left for the main loop. A request a drawn line leaves may end the run. Each round of
; the block wait and of the pause calls INT 28h, the DOS idle call. Ends with the status row.
; Changes: AX, BX, CX, DX, SI, DI.
autoScrollForward:
        mov     al, 0
        jmp     autoScroll
autoScrollBackward:
        mov     al, 1
autoScroll:
        mov     [autoScrollDirection], al
        mov     word [periodMask], startingPeriodMask
.round:
        call    readerCanAct
.checkKeys:
        mov     ah, keyPeekFn
        int     keyboardBios
        jz      .wait
        cmp     ah, scanInsert
        jne     .delete
        call    removeKey
        sar     word [periodMask], 1    ; halves P; P = 1 stays
        jmp     .checkKeys
.delete:
        cmp     ah, scanDelete
        jne     .space
        call    removeKey
        cmp     word [periodMask], longestPeriodMask
        je      .checkKeys
        shl     word [periodMask], 1
        jmp     .checkKeys
.space:
        cmp     al, SPACE
        jne     .stop
        call    removeKey
.pause:
        mov     ah, keyPeekFn
        int     keyboardBios
        jnz     .paused
        int     dosIdle
        jmp     .pause
.paused:
        cmp     al, SPACE
        jne     .stop
        call    removeKey
.wait:                                  ; until the count enters the next block of P ticks
        call    readMaskedTicks
        mov     bx, cx
        mov     di, dx
.sameBlock:
        call    readMaskedTicks
        cmp     cx, bx
        jne     .step
        cmp     dx, di
        jne     .step
        int     dosIdle
        jmp     .sameBlock
.step:
        cmp     byte [autoScrollDirection], 0
        jne     .backward
        call    scrollViewDown
        cmp     byte [autoScrollRequest], requestForward
        ja      .end                    ; FEh or FFh
        jmp     .round
.backward:
        cmp     word [topLine], 0
        je      .end
        call    scrollViewUp
        mov     al, [autoScrollRequest]
        inc     al                      ; 0 and FFh go on
        cmp     al, 1
        ja      .end
        jmp     .round
.stop:
        mov     byte [autoScrollRequest], 0
.end:
        jmp     updateStatusLine

; readMaskedTicks: the BIOS tick count, its low word masked with periodMask.
; Out: CX = high word, DX = masked low word.   Changes: AX.
readMaskedTicks:
        mov     ah, clockReadFn
        int     clockBios
        and     dx, [periodMask]
        ret

; removeKey: takes the waiting key from the keyboard.   Changes: AX.
removeKey:
        mov     ah, keyWaitFn
        int     keyboardBios
        ret

viewer_end:
