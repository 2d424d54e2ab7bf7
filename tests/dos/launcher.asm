; The smoke run's launcher, a DOS .COM program: it puts the keys of KEYS.BIN (character and
; scan code pairs) into the BIOS keyboard buffer, runs DOC.EXE, and when that has ended saves
; the 4,000 bytes of the text screen to SCREEN.BIN. It ends with exit code 0 when all went
; well, 1 when a file could not be read or written, 2 when DOC.EXE could not be run.
;
; nasm -f bin launcher.asm -o launch.com

        cpu     8086
        org     100h

stackSize       equ     512
bufferKeys      equ     16              ; the BIOS buffer holds 15; one more shows it full

start:
        mov     sp, stackEnd            ; keep only this program's memory, so DOS has room
        mov     bx, (stackEnd - start + 100h + 15) / 16
        mov     ah, 4Ah
        int     21h

        mov     dx, keysName            ; the keys, read whole
        mov     ax, 3D00h
        int     21h
        jc      failedFile
        mov     bx, ax
        mov     ah, 3Fh
        mov     cx, bufferKeys * 2
        mov     dx, keys
        int     21h
        jc      failedFile
        shr     ax, 1
        mov     [keyCount], ax
        mov     ah, 3Eh
        int     21h

        mov     si, keys                ; into the keyboard buffer, in order
        mov     di, [keyCount]
.stuff:
        or      di, di
        jz      .run
        lodsw
        mov     cx, ax                  ; CH scan code, CL character
        mov     ah, 05h
        int     16h
        dec     di
        jmp     .stuff

.run:
        mov     [block + 4], cs
        mov     [block + 8], cs
        mov     [block + 12], cs
        mov     dx, programName
        mov     bx, block
        push    ds
        pop     es
        mov     ax, 4B00h
        int     21h
        mov     bx, cs                  ; DOS keeps only CS:IP across EXEC
        cli
        mov     ss, bx
        mov     sp, stackEnd
        sti
        mov     ds, bx
        mov     es, bx
        jc      failedRun

        mov     dx, screenName          ; the text screen, as it stands after the run
        xor     cx, cx
        mov     ah, 3Ch
        int     21h
        jc      failedFile
        mov     bx, ax
        mov     ah, 0Fh                 ; mode 7 keeps its cells at B000h
        push    bx
        int     10h
        pop     bx
        mov     cx, 0B800h
        cmp     al, 7
        jne     .save
        mov     cx, 0B000h
.save:
        push    ds
        mov     ds, cx
        xor     dx, dx
        mov     cx, 4000
        mov     ah, 40h
        int     21h
        pop     ds
        jc      failedFile
        mov     ah, 3Eh
        int     21h
        mov     ax, 4C00h
        int     21h

failedFile:
        mov     ax, 4C01h
        int     21h
failedRun:
        mov     ax, 4C02h
        int     21h

keysName:       db      'KEYS.BIN', 0
programName:    db      'DOC.EXE', 0
screenName:     db      'SCREEN.BIN', 0
tail:           db      0, 0Dh
block:          dw      0, tail, 0, 5Ch, 0, 6Ch, 0
keyCount:       dw      0
keys:           times   bufferKeys * 2 db 0
stack:          times   stackSize db 0
stackEnd:
