# The coverage build for AFL++ (the "fuzz" preset includes this file right
# after project(), so the compiler checks run without it). Everything is
# compiled with gcc's trace-pc and trace-cmp hooks; executables link the
# hook shim and AFL++'s runtime, and export the hooks to dlopen'ed plug-ins.
set(QV_AFL_DIR /usr/lib/afl CACHE PATH "Folder holding AFL++'s runtime and driver")
foreach(f afl-compiler-rt.o libAFLDriver.a)
  if(NOT EXISTS ${QV_AFL_DIR}/${f})
    message(FATAL_ERROR "${QV_AFL_DIR}/${f} is missing: install afl++ (tools/fuzz does)")
  endif()
endforeach()
set(QV_AFL_SHIM ${CMAKE_BINARY_DIR}/afl/AflCoverage.o)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/afl)
execute_process(
  COMMAND ${CMAKE_C_COMPILER} -O2 -fPIC -c ${CMAKE_CURRENT_LIST_DIR}/../fuzz/afl/AflCoverage.c
          -o ${QV_AFL_SHIM}
  RESULT_VARIABLE shim_rc)
if(shim_rc)
  message(FATAL_ERROR "could not compile the coverage shim")
endif()
set(QV_AFL ON CACHE BOOL "Build the fuzz targets for AFL++" FORCE)
add_compile_options(-fsanitize-coverage=trace-pc,trace-cmp)
set(exe "$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>")
add_link_options("$<${exe}:${QV_AFL_SHIM}>" "$<${exe}:${QV_AFL_DIR}/afl-compiler-rt.o>"
                 "$<${exe}:LINKER:--export-dynamic-symbol=__sanitizer_cov_*>")
