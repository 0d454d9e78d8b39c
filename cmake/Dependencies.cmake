# Every library comes from Debian's packages (scripts/install-deps.sh installs them).
find_package(glfw3 3.3 REQUIRED)
find_package(assimp 5.2 REQUIRED)   # Debian ships 5.2.5, whose CMake files say 5.2.4
find_package(Freetype REQUIRED)
find_package(glm REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

pkg_check_modules(ENET REQUIRED IMPORTED_TARGET libenet)
add_library(Enet::Enet ALIAS PkgConfig::ENET)

# stb is header-only; its implementation is compiled once inside the engine.
find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
add_library(Stb::Stb INTERFACE IMPORTED)
set_target_properties(Stb::Stb PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${STB_INCLUDE_DIR})

# The OpenGL loader is generated at build time by Debian's glad generator (glad 2),
# from the Khronos registry it ships (--reproducible: no download).
find_program(GLAD_EXECUTABLE glad REQUIRED)
set(GLAD_OUT ${CMAKE_BINARY_DIR}/glad)
add_custom_command(
  OUTPUT ${GLAD_OUT}/src/gl.c ${GLAD_OUT}/include/glad/gl.h
  COMMAND ${GLAD_EXECUTABLE} --api gl:core=4.5 --extensions "" --out-path ${GLAD_OUT} --quiet --reproducible c
  COMMENT "Generating the OpenGL 4.5 core loader with glad"
  VERBATIM)
add_library(glad STATIC ${GLAD_OUT}/src/gl.c)
target_include_directories(glad SYSTEM PUBLIC ${GLAD_OUT}/include)
target_link_libraries(glad PUBLIC ${CMAKE_DL_LIBS})
