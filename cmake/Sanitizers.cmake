# EW_SANITIZE=ON builds everything with ASan and UBSan; any report aborts the process,
# so a test that triggers one fails.
if(EW_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()
