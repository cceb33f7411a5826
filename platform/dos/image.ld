/* The COM-layout image: entry jump, header, help text, working state, texts,
   code, then the document that the build appends. Loaded at offset 100h. */
OUTPUT_FORMAT(elf32-i386)
OUTPUT_ARCH(i386)
ENTRY(entry)

SECTIONS
{
    . = 0x100;
    .entry  . : SUBALIGN(1) { KEEP(*(.img.entry)) }
    .header . : SUBALIGN(1) { KEEP(*(.img.header)) }
    .help   . : SUBALIGN(1) { KEEP(*(.img.help)) }
    .state  . : SUBALIGN(1) { KEEP(*(.img.state)) }
    .texts  . : SUBALIGN(1) { KEEP(*(.img.texts)) }
    .code   . : SUBALIGN(1) {
        codeStart = .;
        KEEP(*(.text.start))
        KEEP(*(.text.runViewer))
        *(.text .text.*)
        *(.rodata .rodata.*)
        documentStart = .;
    }
    .data : { *(.data .data.*) }
    .bss  : { *(.bss .bss.* COMMON) }
    .init_array : { *(.init_array*) *(.ctors*) }
    /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.fini_array*) *(.dtors*) }
}

ASSERT(ADDR(.entry) == 0x100 && SIZEOF(.entry) == 3, "entry jump must be 3 bytes at 100h")
ASSERT(ADDR(.header) == 0x103 && SIZEOF(.header) == 39, "header must be 39 bytes at image offset 3")
ASSERT(ADDR(.help) == 0x12A && SIZEOF(.help) == 656, "help text must be 656 bytes at image offset 42")
ASSERT(ADDR(.state) == 0x3BA && SIZEOF(.state) == 62, "working state must be 62 bytes at image offset 698")
ASSERT(ADDR(.texts) == 0x3F8 && SIZEOF(.texts) == 533, "texts must be 533 bytes at image offset 760")
ASSERT(ADDR(.code) == 0x60D, "code must follow the texts at image offset 1293")
ASSERT(SIZEOF(.init_array) == 0, "no static constructors")
ASSERT(SIZEOF(.data) == 0 && SIZEOF(.bss) == 0, "all working state lives in the working-state block")
