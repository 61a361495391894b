# zarvik_embed(<target> <symbol> <file>)
# Links the bytes of <file> into <target> without copying them through the
# compiler: an assembler stub pulls the file in with .incbin. The bytes are
# reachable as `extern const unsigned char <symbol>[]` with the length in
# `<symbol>_size`, and a NUL follows them so they can be read as C text.
function(zarvik_embed target symbol file)
  get_filename_component(abs "${file}" ABSOLUTE)
  set(stub "${CMAKE_CURRENT_BINARY_DIR}/embed_${symbol}.S")
  file(WRITE "${stub}.in"
"    .section .rodata
    .global ${symbol}
    .global ${symbol}_size
    .balign 64
${symbol}:
    .incbin \"${abs}\"
${symbol}_end:
    .byte 0
    .balign 8
${symbol}_size:
    .quad ${symbol}_end - ${symbol}
    .section .note.GNU-stack,\"\",@progbits
")
  configure_file("${stub}.in" "${stub}" COPYONLY)
  set_source_files_properties("${stub}" PROPERTIES OBJECT_DEPENDS "${abs}")
  target_sources(${target} PRIVATE "${stub}")
endfunction()
