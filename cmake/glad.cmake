# The OpenGL 4.1 core loader for Windows and macOS, where GLEW is not to be had: generated at
# build time by glad (Debian's python3-glad) from the OpenGL registry (gl.xml) it ships, into the build
# folder, never into the sources. Target vm_glad; its users see <glad/gl.h> and VM_GL_GLAD. Besides
# the core it names GL_KHR_parallel_shader_compile's enums, which the plugin asks only where the
# driver lists the extension.
find_program(VM_GLAD_PROGRAM glad REQUIRED)

set(VM_GLAD_DIR ${CMAKE_BINARY_DIR}/glad)
add_custom_command(
  OUTPUT ${VM_GLAD_DIR}/src/gl.c ${VM_GLAD_DIR}/include/glad/gl.h ${VM_GLAD_DIR}/include/KHR/khrplatform.h
  COMMAND ${VM_GLAD_PROGRAM} --quiet --reproducible --api gl:core=4.1 --extensions=GL_KHR_parallel_shader_compile --out-path ${VM_GLAD_DIR}
          c --loader
  COMMENT "Generating the OpenGL 4.1 core loader with glad"
  VERBATIM)

add_library(vm_glad STATIC ${VM_GLAD_DIR}/src/gl.c)
target_include_directories(vm_glad SYSTEM PUBLIC ${VM_GLAD_DIR}/include)
target_compile_definitions(vm_glad PUBLIC VM_GL_GLAD)
