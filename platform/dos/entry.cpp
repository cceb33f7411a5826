// The entry jump at image offset 0 (E9h and a 16-bit displacement) and the few
// instructions that make the stack pointer and the direction flag safe for
// compiled code before runViewer runs.
asm(R"(
    .pushsection .img.entry, "ax"
    .globl entry
entry:
    .byte 0xE9
    .word start - (entry + 3)
    .popsection

    .pushsection .text.start, "ax"
start:
    movzwl %sp, %esp
    cld
    jmp runViewer
    .popsection
)");
