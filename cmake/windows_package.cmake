# The Windows package: the launcher under its three names, every game module, and SDL3.dll beside
# them in the output folder. The modules are found when the whole tree has been read, so a
# module that a later folder adds is part of the package and of its checks.

# SDL3.dll is copied beside the programs: Windows looks for a program's DLLs in its own folder.
add_custom_command(OUTPUT ${ILKROVAN_OUTPUT_DIR}/SDL3.dll
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:SDL3::SDL3-shared> ${ILKROVAN_OUTPUT_DIR}/SDL3.dll
  DEPENDS $<TARGET_FILE:SDL3::SDL3-shared>
  COMMENT "Copying SDL3.dll beside the launcher")
add_custom_target(sdl3-runtime ALL DEPENDS ${ILKROVAN_OUTPUT_DIR}/SDL3.dll)

# Every MODULE library of the tree that lands in the output folder.
function(ilkrovan_collect_modules directory out)
  set(found)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(folder ${target} LIBRARY_OUTPUT_DIRECTORY)
    if(type STREQUAL "MODULE_LIBRARY" AND folder STREQUAL ILKROVAN_OUTPUT_DIR)
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(children DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    ilkrovan_collect_modules(${child} child_found)
    list(APPEND found ${child_found})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(ilkrovan_windows_package)
  ilkrovan_collect_modules(${PROJECT_SOURCE_DIR} modules)
  set(module_files)
  foreach(module IN LISTS modules)
    list(APPEND module_files $<TARGET_FILE:${module}>)
  endforeach()
  # One target that builds the whole package.
  add_custom_target(windows-package)
  add_dependencies(windows-package launcher ember-launcher album-launcher ${modules} sdl3-runtime)
  message(STATUS "Windows package modules: ${modules}")

  if(NOT ILKROVAN_TESTS)
    return()
  endif()
  # Each module exports pc_run_mode and nothing else; no program or module needs a mingw
  # runtime DLL; the launchers are windowed programs.
  find_program(ILKROVAN_OBJDUMP NAMES ${ILKROVAN_MINGW_TRIPLET}-objdump objdump REQUIRED)
  set(launchers "$<TARGET_FILE:launcher>;$<TARGET_FILE:ember-launcher>;$<TARGET_FILE:album-launcher>")
  add_test(NAME windows/package_exports_and_imports
    COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${ILKROVAN_OBJDUMP}
      "-DMODULES=${module_files}"
      "-DPROGRAMS=${launchers};${module_files};${ILKROVAN_OUTPUT_DIR}/SDL3.dll"
      "-DWINDOWED=${launchers}"
      -P ${PROJECT_SOURCE_DIR}/cmake/check_windows_binaries.cmake)
  # The installation check loads each launcher's first module and finds its export, under wine.
  add_test(NAME windows/launcher_check_install COMMAND launcher --check-install)
  add_test(NAME windows/ember_launcher_check_install COMMAND ember-launcher --check-install)
  if(TARGET album-mode)
    add_test(NAME windows/album_launcher_check_install COMMAND album-launcher --check-install)
  endif()
  # The windowed launcher still writes its diagnostics to the error stream it was given.
  add_test(NAME windows/launcher_usage_reaches_the_error_stream COMMAND launcher one two)
  set_tests_properties(windows/launcher_usage_reaches_the_error_stream PROPERTIES
    PASS_REGULAR_EXPRESSION "INFO: Usage: [^\n]*launcher[^\n]* \\[retail PS2 ISO\\]")
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL ilkrovan_windows_package)
