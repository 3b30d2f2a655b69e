# Every outside library comes from Debian's packages (scripts/install-deps).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SDL2 REQUIRED)
find_package(spdlog REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(CLI11 QUIET)
find_package(Bullet QUIET)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(EPOXY IMPORTED_TARGET epoxy)
pkg_check_modules(BULLET IMPORTED_TARGET bullet)
pkg_check_modules(IMGUI IMPORTED_TARGET imgui)
find_package(GTest)
find_package(benchmark QUIET)

if(NOT TARGET SDL2::SDL2 AND TARGET SDL2::SDL2-static)
  add_library(SDL2::SDL2 ALIAS SDL2::SDL2-static)
endif()

# Recast/Detour ship plain libraries and headers without a package config.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation recast)
foreach(lib Recast Detour DetourCrowd DetourTileCache)
  find_library(RECAST_${lib}_LIBRARY ${lib})
endforeach()

find_path(STB_INCLUDE_DIR stb_truetype.h PATH_SUFFIXES stb)
find_path(GLM_INCLUDE_DIR glm/glm.hpp)
find_path(CLI11_INCLUDE_DIR CLI/CLI.hpp)
