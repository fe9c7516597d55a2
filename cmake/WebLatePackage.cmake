# Packs the sound files of FOLDERS (below each of ROOTS, the first root that
# has a file winning, as in AssetPaths) into OUT.data with its file list
# OUT.json, for the browser to fetch after its first frame. Run at build time
# (cmake -P), after the sounds are made; lists are separated by "|":
#   cmake -DPACKAGER=file_packager.py -DPYTHON=python3 "-DROOTS=a|b" "-DFOLDERS=audio/music|audio/voices"
#         -DOUT=dir/emberwick-late -P WebLatePackage.cmake
# With no sound files at all the package is empty (a list of no files).
string(REPLACE "|" ";" ROOTS "${ROOTS}")
string(REPLACE "|" ";" FOLDERS "${FOLDERS}")
set(args)
set(count 0)
foreach(folder ${FOLDERS})
    set(files)
    foreach(root ${ROOTS})
        file(GLOB_RECURSE found RELATIVE ${root} ${root}/${folder}/*.ogg ${root}/${folder}/*.wav)
        foreach(rel ${found})
            if(NOT DEFINED from_${rel})
                set(from_${rel} ${root}/${rel})
                list(APPEND files ${rel})
            endif()
        endforeach()
    endforeach()
    foreach(rel ${files})
        list(APPEND args --preload "${from_${rel}}@/assets/${rel}")
        math(EXPR count "${count} + 1")
    endforeach()
endforeach()

if(count EQUAL 0)
    file(WRITE ${OUT}.data "")
    file(WRITE ${OUT}.json "{\"files\": []}\n")
    return()
endif()
execute_process(
    COMMAND ${PYTHON} ${PACKAGER} ${OUT}.data ${args} --separate-metadata --js-output=${OUT}.loader.js
    RESULT_VARIABLE failed ERROR_VARIABLE problem)
if(failed)
    message(FATAL_ERROR "web: packing the music and voices failed: ${problem}")
endif()
file(RENAME ${OUT}.loader.js.metadata ${OUT}.json)
file(REMOVE ${OUT}.loader.js)
