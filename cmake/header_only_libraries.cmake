# Eigen, CLI11 and nlohmann's JSON for a cross build: the build machine's headers reached through
# links in a directory of the build tree, and targets of the names their CMake packages give.
set(header_only_dir ${PROJECT_BINARY_DIR}/header-only)
file(MAKE_DIRECTORY ${header_only_dir})
foreach(entry "Eigen;/usr/include/eigen3/Eigen" "CLI;/usr/include/CLI"
              "nlohmann;/usr/include/nlohmann")
  list(GET entry 0 name)
  list(GET entry 1 source)
  if(NOT EXISTS ${source})
    message(FATAL_ERROR "${source} is missing: scripts/setup installs it")
  endif()
  file(CREATE_LINK ${source} ${header_only_dir}/${name} SYMBOLIC)
endforeach()
foreach(target Eigen3::Eigen CLI11::CLI11 nlohmann_json::nlohmann_json)
  add_library(${target} INTERFACE IMPORTED)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${header_only_dir}
                                             INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${header_only_dir})
endforeach()
