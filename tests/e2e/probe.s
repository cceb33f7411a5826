# A small real-mode program for the dosrun tests. The letter after the blank
# of the command tail picks what it does; the code is position independent so
# the same bytes run as a COM and behind MZ headers with other CS:IP values.
    .code16
    .text
    .globl _start
_start:
    movb 0x82, %al
    cmpb $'e', %al
    je text
    cmpb $'g', %al
    je guard
    cmpb $'o', %al
    je pastEnd
    cmpb $'k', %al
    je key
    cmpb $'w', %al
    je poll
    cmpb $'m', %al
    je mouse
    cmpb $'d', %al
    je divide
    cmpb $'l', %al
    je forever
    cmpb $'h', %al
    je halt
    cmpb $'u', %al
    je invalid
    cmpb $'i', %al
    je unserved
    cmpb $'f', %al
    je file
    cmpb $'s', %al
    je stack
    cmpb $'p', %al
    je ports
    cmpb $'q', %al
    je badPort
    cmpb $'r', %al
    je return
    cmpb $'v', %al
    je registers
    movb $0xFF, %al
    jmp exit

# "OK" in bright white on blue at row 0 of colour text memory, exit code 42.
text:
    movw $0xB800, %ax
    movw %ax, %es
    movw $0x1F4F, %es:0
    movw $0x1F4B, %es:2
    movb $42, %al
    jmp exit

# A write into the program's own image.
guard:
    movb $1, 0x200
    jmp exitZero

# A write at offset 10000h of the segment, which a real 386 refuses.
pastEnd:
    movl $0x10000, %ebx
    movb $1, (%ebx)
    jmp exitZero

# Waits for a key (21h/08h) and exits with it as the code.
key:
    movb $0x08, %ah
    int $0x21
    jmp exit

# Polls 21h/0Bh until a key waits, reads it with 07h, exits with it.
poll:
    movb $0x0B, %ah
    int $0x21
    testb %al, %al
    jz poll
    movb $0x07, %ah
    int $0x21
    jmp exit

# Resets the mouse driver, polls the left button (33h/05h) until it was
# pressed, exits with the press count; no driver: exit code 99.
mouse:
    xorw %ax, %ax
    int $0x33
    cmpw $0xFFFF, %ax
    jne noMouse
1:  movw $0x0005, %ax
    xorw %bx, %bx
    int $0x33
    testw %bx, %bx
    jz 1b
    movb %bl, %al
    jmp exit
noMouse:
    movb $99, %al
    jmp exit

divide:
    xorw %cx, %cx
    divw %cx
    jmp exitZero

forever:
    jmp forever

halt:
    hlt
    jmp exitZero

invalid:
    ud2

unserved:
    int $0x16
    jmp exitZero

# Creates T.TXT, writes "hi" into it and closes it: exit code 0. A refused
# create exits with 100 plus the error code.
file:
    pushw $0x0000
    pushw $0x5458          # "XT"
    pushw $0x542E          # ".T"
    pushw $0x5400          # "\0T": the name "T.TXT" starts at SP+1
    movw %sp, %dx
    incw %dx
    movw $0x3C00, %ax
    xorw %cx, %cx
    int $0x21
    jc refused
    movw %ax, %bx
    pushw $0x6968          # "hi"
    movw %sp, %dx
    movw $2, %cx
    movb $0x40, %ah
    int $0x21
    movb $0x3E, %ah
    int $0x21
    jmp exitZero
refused:
    addb $100, %al
    jmp exit

# 100 words on the stack: the lowest stack pointer becomes FFFEh - 200.
stack:
    movw $100, %cx
1:  pushw %cx
    loop 1b
    jmp exitZero

# Waits for the vertical retrace on 3DAh, then writes 09h to 3D8h.
ports:
    movw $0x3DA, %dx
1:  inb %dx, %al
    testb $8, %al
    jz 1b
    movw $0x3D8, %dx
    movb $0x09, %al
    outb %al, %dx
    jmp exitZero

badPort:
    inb $0x60, %al
    jmp exitZero

# A few services, each called with every 32-bit register holding a known value
# (EAX A0A0h:AX, EBX B0B0h:BX, ECX C0C0h:CX, EDX D0D0h:DX, ESI 51515151h,
# EDI D1D1D1D1h, EBP B1B1B1B1h); after each, the seven registers go to text
# memory from B800:1000h, 28 bytes a call in that order.
.macro service vector, ax, bx, cx, dx, slot
    movl $(0xA0A00000 + \ax), %eax
    movl $(0xB0B00000 + \bx), %ebx
    movl $(0xC0C00000 + \cx), %ecx
    movl $(0xD0D00000 + \dx), %edx
    movl $0x51515151, %esi
    movl $0xD1D1D1D1, %edi
    movl $0xB1B1B1B1, %ebp
    int $\vector
    movl %eax, %es:0x1000 + 28 * \slot
    movl %ebx, %es:0x1004 + 28 * \slot
    movl %ecx, %es:0x1008 + 28 * \slot
    movl %edx, %es:0x100C + 28 * \slot
    movl %esi, %es:0x1010 + 28 * \slot
    movl %edi, %es:0x1014 + 28 * \slot
    movl %ebp, %es:0x1018 + 28 * \slot
.endm
registers:
    movw $0xB800, %ax
    movw %ax, %es
    service 0x10, 0x0100, 0, 0x0607, 0, 0       # set cursor shape
    service 0x10, 0x0300, 0, 0, 0, 1            # read cursor
    service 0x10, 0x0600, 0x0700, 0, 0x184F, 2  # scroll up (clear)
    service 0x11, 0, 0, 0, 0, 3                 # equipment
    service 0x21, 0x0200, 0, 0, 'x', 4          # character out
    service 0x33, 0x000B, 0, 0, 0, 5            # mouse motion
    jmp exitZero

# Returns to PSP:0000h, whose INT 20h ends the program.
return:
    ret

exitZero:
    xorb %al, %al
exit:
    movb $0x4C, %ah
    int $0x21
