# Dear ImGui's SDL2 and OpenGL 3 backends, compiled from the sources that libimgui-dev installs.
# Their own code, so our warnings are not theirs to fix.
set(IMGUI_BACKEND_DIRS /usr/share/doc/libimgui-dev/examples/backends /usr/share/imgui/backends)
find_file(IMGUI_IMPL_SDL_SOURCE imgui_impl_sdl.cpp PATHS ${IMGUI_BACKEND_DIRS} NO_DEFAULT_PATH)
find_file(IMGUI_IMPL_OPENGL3_SOURCE imgui_impl_opengl3.cpp PATHS ${IMGUI_BACKEND_DIRS} NO_DEFAULT_PATH)
if(IMGUI_IMPL_SDL_SOURCE AND IMGUI_IMPL_OPENGL3_SOURCE)
  target_sources(engine_debug_window PRIVATE ${IMGUI_IMPL_SDL_SOURCE} ${IMGUI_IMPL_OPENGL3_SOURCE})
  target_include_directories(engine_debug_window PRIVATE /usr/include/imgui/backends)
  set_source_files_properties(${IMGUI_IMPL_SDL_SOURCE} ${IMGUI_IMPL_OPENGL3_SOURCE}
    PROPERTIES COMPILE_OPTIONS "-w")
  if(BLOCKTOWN_SANITIZE OR BLOCKTOWN_FUZZ)
    # The GL loader header (imgui_impl_opengl3_loader.h) indexes its procedure table one past
    # the end, which the bounds check reports; the rest of the file is checked as usual.
    set_property(SOURCE ${IMGUI_IMPL_OPENGL3_SOURCE} APPEND PROPERTY COMPILE_OPTIONS -fno-sanitize=bounds)
  endif()
else()
  # Installs that leave out /usr/share/doc: libimgui.a carries the same backends.
  message(STATUS "ImGui backend sources not found; using the ones built into libimgui")
  target_include_directories(engine_debug_window PRIVATE /usr/include/imgui/backends)
endif()
