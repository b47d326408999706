# The resources that each Windows program of the project carries: its icon, its version (what
# Explorer's Properties > Details show) and its manifest.
enable_language(RC)

# The resources of a Windows program (icon, version, manifest) for `target`, described as
# `description`.
function(vistrelle_program_resources target description)
    set(VISTRELLE_PROGRAM ${target})
    set(VISTRELLE_DESCRIPTION ${description})
    set(VISTRELLE_MANIFEST_NAME ${target})
    set(VISTRELLE_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
    configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/windows/program.manifest.in
        ${VISTRELLE_MANIFEST} @ONLY)
    configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/windows/program.rc.in
        ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc @ONLY)
    target_sources(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
    # The resource compiler finds vistrelle.ico on the target's include path.
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/data/icons)
endfunction()
