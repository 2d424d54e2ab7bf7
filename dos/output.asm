; Output and commands: writing the document to a file or printer through DOS, and running a
; command named in the document through the command interpreter of COMSPEC.

        section viewerRegion
output_begin:

; writeDocument: asks for a file or printer name under a fresh header and writes the whole
; text to it: create, else open for reading and writing. A failure (neither opens, fewer
; bytes written than asked, or the close fails) is said on row 24 until a key. Enter on an
; empty name writes nothing. Ends with a full redraw.
writeDocument:
        call    clearTextArea
        mov     dx, writePromptRow << 8
        call    biosSetCursor
        mov     dx, writePrompt
        mov     ah, dosPrintFn
        int     dos
        mov     bp, fileNameField
        call    editPromptField
        jc      .redraw
        mov     dx, fileNameField + 1
        mov     si, dx
        cmp     byte [si], 0
        je      .redraw
        xor     cx, cx
        mov     ah, dosCreateFn
        int     dos
        jnc     .opened
        mov     ax, dosOpenReadWrite
        int     dos
        jc      .failed
.opened:
        xchg    bx, ax                  ; the handle
        xor     di, di                  ; becomes 1 when the write falls short
        mov     cx, [textLength]
        jcxz    .close
        mov     dx, textStart
        mov     ah, dosWriteFn
        int     dos
        jc      .short
        cmp     ax, cx
        je      .close
.short:
        inc     di
.close:
        mov     ah, dosCloseFn
        int     dos
        jc      .failed
        or      di, di
        jz      .redraw
.failed:
        mov     si, writeFailedMessage
        call    writePromptText
        call    removeKey
.redraw:
        jmp     redrawView

output_end:

        section commandRegion
run_command_begin:

; runDocumentCommand: "{", the command text up to "}" or CR, run as "COMSPEC /C text" with
; the screen cleared in 1Fh; then the continue message and one key. Without "{" nothing
; happens. The interpreter is the value of the first environment string that begins with
; "COMSPEC=", within the environment's first 255 bytes; a name that only ends in COMSPEC
; does not count. A text over 123 bytes, or no COMSPEC, runs nothing; the message and the
; key follow all the same. Memory past the line-start table goes back to DOS for the command.
; In:  SI = the place after "X".   Changes: every general register; DS and ES kept.
runDocumentCommand:
        cmp     byte [si], '{'
        jne     .done
        inc     si
        mov     bx, [entryCount]        ; keep the PSP through the end of lineStarts
        shl     bx, 1
        add     bx, [textLength]
        add     bx, textStart + 15      ; rounded up to whole paragraphs of 16 bytes
        rcr     bx, 1                   ; the carry is the 17th bit
        mov     cl, 3
        shr     bx, cl
        mov     ah, dosResizeFn
        int     dos
        mov     di, commandTail + 1
        mov     ax, '/C'
        stosw
        mov     al, SPACE
        stosb
        xor     bp, bp                  ; becomes 1 when the text is too long to pass
.copy:
        lodsb
        cmp     al, '}'
        je      .copied
        cmp     al, CR
        je      .copied
        cmp     di, commandTail + 1 + switchSize + commandTextLimit
        je      .tooLong
        stosb
        jmp     .copy
.tooLong:
        mov     bp, 1
.copied:
        mov     byte [di], CR
        mov     ax, di
        sub     ax, commandTail + 1
        mov     [commandTail], al
        push    bp                      ; some video BIOSes lose BP in a window scroll
        xor     cx, cx
        mov     dx, (statusRow << 8) | lastColumn
        mov     bh, commandScreenAttribute
        call    clearWindow
        xor     dx, dx
        call    setCursor
        pop     bp
        or      bp, bp
        jnz     .continue
        mov     [execTailSegment], cs
        mov     [execFirstFcbSegment], cs
        mov     [execSecondFcbSegment], cs
        mov     es, [pspEnvironment]
        xor     di, di
        mov     cx, environmentScanLimit
.tryEntry:                              ; DI = an entry's first byte, CX = bytes left to scan
        cmp     cx, comspecNameSize
        jb      .noInterpreter          ; the rest of the scan cannot hold "COMSPEC="
        cmp     byte [es:di], 0
        je      .noInterpreter          ; the empty string that ends the environment
        push    cx
        push    di
        mov     si, comspecName
        mov     cx, comspecNameSize
        repe    cmpsb
        pop     ax
        pop     cx
        je      .found                  ; DI = the path, just past the "="
        xchg    di, ax
        mov     al, 0
        repne   scasb                   ; on past this entry's NUL
        je      .tryEntry
        jmp     short .noInterpreter
.found:
        mov     [savedStack], ss
        mov     [savedStackPointer], sp
        mov     dx, di
        push    es
        pop     ds                      ; DS:DX = the interpreter's path
        push    cs
        pop     es
        mov     bx, execParameterBlock
        mov     ax, dosExec
        int     dos
        cli
        mov     ss, [cs:savedStack]
        mov     sp, [cs:savedStackPointer]
        sti
        cld                             ; string moves go forward, whatever the child left
.noInterpreter:
        push    cs
        pop     ds
        push    cs
        pop     es
.continue:
        mov     dx, continueMessage
        mov     ah, dosPrintFn
        int     dos
        call    removeKey
.done:
        ret

comspecName:
        db      'COMSPEC='
comspecNameSize equ $ - comspecName

run_command_end:
