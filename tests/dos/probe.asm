; A small DOS program that calls every service the DOS machine serves once, in the same MZ
; form as a packed document (CS = SS = the prefix, IP 0100h), so that the machine's tests can
; check each service by what lands on the emulated PC.
;
; nasm -f bin probe.asm -o probe.exe

        cpu     8086
        org     0C0h                    ; segment offset = file offset + C0h

header:
        db      'MZ'
        dw      (fileEnd - header) % 512
        dw      (fileEnd - header + 511) / 512
        dw      0                       ; no relocations
        dw      4                       ; header paragraphs
        dw      1000h - (fileEnd - start + 15) / 16
        dw      0FFFFh
        dw      0FFF0h                  ; SS: the prefix
        dw      0FFFEh                  ; SP
        dw      0
        dw      0100h                   ; IP
        dw      0FFF0h                  ; CS: the prefix
        dw      0040h
        dw      0
        times   64 - ($ - header) db 0

start:
        jmp     main
; What the run found, at fixed places for the tests: 0103h onward.
mode:       db      0
key:        dw      0
key2:       dw      0
ticks:      dw      0, 0
written:    dw      0

main:
        mov     dx, hello               ; DOS prints through teletype
        mov     ah, 09h
        int     21h

        mov     ah, 0Fh                 ; the segment of the mode's video memory
        int     10h
        mov     [mode], al
        mov     bx, 0B800h
        cmp     al, 7
        jne     .colour
        mov     bx, 0B000h
.colour:
        mov     es, bx

        mov     ah, 02h                 ; three cells through the BIOS at row 1
        mov     bh, 0
        mov     dx, 0100h
        int     10h
        mov     ax, 0941h
        mov     bx, 001Eh
        mov     cx, 3
        int     10h

        mov     dx, 3DAh                ; a cell straight into video memory at row 2, col 5
        cmp     byte [mode], 7
        jne     .wait
        mov     dx, 3BAh
.wait:
        in      al, dx
        test    al, 1
        jnz     .wait
.retrace:
        in      al, dx
        test    al, 1
        jz      .retrace
        mov     word [es:(2 * 80 + 5) * 2], 4F42h
        mov     byte [es:(2 * 80 + 6) * 2], 'C'  ; a byte store keeps the cell's attribute

        mov     ax, 0601h               ; the rows 10 to 12 move up one
        mov     bh, 2Eh
        mov     cx, 0A00h
        mov     dx, 0C4Fh
        int     10h

.poll:                                  ; a key through the keyboard BIOS, idling until then
        mov     ah, 01h
        int     16h
        jnz     .ready
        int     28h
        jmp     .poll
.ready:
        mov     ah, 00h
        int     16h
        mov     [key], ax
        mov     ah, 02h
        mov     bh, 0
        mov     dx, 0300h
        int     10h
        mov     al, [key]
        mov     ah, 0Eh
        int     10h

        mov     ah, 00h                 ; the tick count
        int     1Ah
        mov     [ticks], dx
        mov     [ticks + 2], cx

        mov     ah, 3Ch                 ; a file written and closed
        xor     cx, cx
        mov     dx, fileName
        int     21h
        jc      .noFile
        mov     bx, ax
        mov     ah, 40h
        mov     cx, 5
        mov     dx, hello
        int     21h
        mov     [written], ax
        mov     ah, 3Eh
        int     21h
.noFile:

        push    ds                      ; shrink, then EXEC COMSPEC with a tail
        pop     es
        mov     bx, (fileEnd - start + 256 + 15) / 16
        mov     ah, 4Ah
        int     21h
        mov     [block + 4], ds
        mov     [block + 8], ds
        mov     [block + 12], ds
        mov     [savedStack], sp
        mov     dx, shell
        mov     bx, block
        mov     ax, 4B00h
        int     21h
        mov     ax, cs
        mov     ss, ax
        mov     sp, [cs:savedStack]
        mov     ds, ax
        mov     es, ax

        mov     ah, 00h                 ; a second key: the run stops here when none is left
        int     16h
        mov     [key2], ax

        mov     ax, 4C03h
        int     21h

hello:      db      'hello$'
fileName:   db      'OUT.TXT', 0
shell:      db      'C:\COMMAND.COM', 0
tail:       db      11, '/C echo hi', 0Dh
block:      dw      0, tail, 0, 5Ch, 0, 6Ch, 0
savedStack: dw      0
fileEnd:
