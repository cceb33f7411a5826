# STUFF.COM: puts key words into the BIOS keyboard buffer for the program run
# after it. The command tail holds the words as 4 hex digits each (scan code,
# then character), separated by blanks: "STUFF 2100 1579 011B" is Alt-F, y, ESC.
# Exit code 0; 1 when the buffer is full; 2 on a word that is not 4 hex digits.
    .code16
    .text
    .globl _start
_start:
    movw $0x40, %ax
    movw %ax, %es          # BIOS data: head 1Ah, tail 1Ch, buffer start 80h, end 82h
    movw $0x81, %si
    movzbw 0x80, %bp
    addw %si, %bp          # end of the tail text
next:
    cmpw %bp, %si
    jae done
    lodsb
    cmpb $' ', %al
    je next
    decw %si
    xorw %dx, %dx
    movb $4, %cl
digit:
    cmpw %bp, %si
    jae bad
    lodsb
    subb $'0', %al
    cmpb $9, %al
    jbe 1f
    orb $0x20, %al         # 'A'-'F' and 'a'-'f' alike
    subb $'a' - '0', %al
    cmpb $5, %al
    ja bad
    addb $10, %al
1:  shlw $4, %dx
    orb %al, %dl
    decb %cl
    jnz digit

    cli
    movw %es:0x1C, %di
    movw %di, %bx
    addw $2, %bx
    cmpw %es:0x82, %bx
    jb 2f
    movw %es:0x80, %bx
2:  cmpw %es:0x1A, %bx
    je full
    movw %dx, %es:(%di)
    movw %bx, %es:0x1C
    sti
    jmp next

full:
    sti
    movb $1, %al
    jmp exit
bad:
    movb $2, %al
    jmp exit
done:
    xorb %al, %al
exit:
    movb $0x4C, %ah
    int $0x21
