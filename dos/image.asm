; The DOS viewer's load module as one flat image from segment offset 0100h to 1767h: the
; entry code and the two code regions at their fixed places. The data areas between them
; are zeros here; the packer writes every text and initial value into them, and copies
; only the three code ranges out of this image.

        cpu     8086
        [map all viewer.map]            ; symbol places, for the build's region figures
        org     100h
        %include "constants.inc"

        section entryRegion start=entryCode
; entryCode: the stack inside the stack area, then the viewer; should it ever return, the
; program ends with exit code 0.
entry:
        mov     sp, stackTop
        call    startViewer
        mov     ax, dosExit0
        int     dos
        int     dosEndProgram
entry_end:
%if entry_end - entry >= entryCodeSize
        %error the entry code leaves no byte for the CR of the listing
%endif
        ; The rest, never run, is CRs. Listed with TYPE, the MZ header and this code fill
        ; less than a row; the CR sends the cursor back to its start, so the banner's first
        ; line overwrites them instead of wrapping at the row's end.
        times   entryCodeSize - (entry_end - entry) db CR

        section viewerRegion start=viewerCode
        %include "viewer.asm"           ; startViewer first, at viewerCode
        %include "screen.asm"
        %include "markup.asm"
        %include "prompts.asm"
        %include "output.asm"
        section viewerRegion
viewerRegion_end:
        times   viewerCodeSize - writeFailedMessageSize - (viewerRegion_end - $$) db 0
        times   writeFailedMessageSize db 0     ; the packer writes writeFailedMessage here

        section commandRegion start=commandCode
commandRegion_end:
        times   commandCodeSize - (commandRegion_end - $$) db 0

; Each region's budget: an overflow fails the build, saying by how much.
%if (entry_end - entry) > entryCodeSize
%error "the entry code is too long"
%endif
%if (viewerRegion_end - viewer_begin) > viewerCodeSize - writeFailedMessageSize
%assign over (viewerRegion_end - viewer_begin) - (viewerCodeSize - writeFailedMessageSize)
%error "the viewer's code is over its region by" over "bytes"
%endif
%if (commandRegion_end - run_command_begin) > commandCodeSize
%assign over (commandRegion_end - run_command_begin) - commandCodeSize
%error "the command code is over its region by" over "bytes"
%endif
%if runTimeDataEnd > stackTop - 256
%error "the run-time data leaves the stack too little room"
%endif
