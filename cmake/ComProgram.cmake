# add_com_program(TARGET SOURCE OUTPUT): assembles a small real-mode program
# (16-bit code from offset 100h) into a flat .COM file, with a target of its own.
function(add_com_program target source output)
    get_filename_component(stem ${source} NAME_WE)
    add_custom_command(
        OUTPUT ${output}
        COMMAND as --32 -o ${stem}.o ${source}
        COMMAND ld -m elf_i386 -Ttext=0x100 -e _start -o ${stem}.elf ${stem}.o
        COMMAND objcopy -O binary -j .text ${stem}.elf ${output}
        DEPENDS ${source}
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        COMMENT "Assembling ${output}")
    add_custom_target(${target} DEPENDS ${output})
endfunction()
