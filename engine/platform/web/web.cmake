# The browser build's libraries and link: Bullet built for WebAssembly from Debian's source
# package and the header-only libraries of Debian's packages, gathered by tools/web/deps.sh
# under SWITCHBACK_WEB_DEPS. No threads: the page needs no special headers from its server.
set(SWITCHBACK_WEB_DEPS "${CMAKE_BINARY_DIR}/deps" CACHE PATH "Libraries built for the browser")
set(SWITCHBACK_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(SWITCHBACK_BUILD_BENCH OFF CACHE BOOL "" FORCE)

add_library(switchback_web_bullet INTERFACE)
target_include_directories(switchback_web_bullet SYSTEM INTERFACE
  ${SWITCHBACK_WEB_DEPS}/include/bullet)
target_link_libraries(switchback_web_bullet INTERFACE
  ${SWITCHBACK_WEB_DEPS}/lib/libBulletDynamics.a
  ${SWITCHBACK_WEB_DEPS}/lib/libBulletCollision.a
  ${SWITCHBACK_WEB_DEPS}/lib/libLinearMath.a)
add_library(PkgConfig::BULLET ALIAS switchback_web_bullet)

add_library(switchback_web_headers INTERFACE)
target_include_directories(switchback_web_headers SYSTEM INTERFACE
  ${SWITCHBACK_WEB_DEPS}/include/system)
add_library(glm::glm ALIAS switchback_web_headers)
add_library(nlohmann_json::nlohmann_json ALIAS switchback_web_headers)
add_library(Threads::Threads INTERFACE IMPORTED)

# Content and progress are read as files: the level files and the font are packed into the
# program, the progress folder lives in the browser's storage (mounted by the page script).
# Exceptions cost a trip through JavaScript for every call made where one could unwind, so only
# the sources that catch one are built to: the engine's store, whose save runs through several files, and any file with a
# catch or a content reader (the reader's try is in the template it instantiates). Elsewhere a
# throw still reaches its catch; it just runs no destructors on its way.
function(switchback_web_exceptions)
  foreach(target IN LISTS ARGN)
    get_target_property(sources ${target} SOURCES)
    get_target_property(dir ${target} SOURCE_DIR)
    set(catching)
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} OUTPUT_VARIABLE path)
      if(NOT path MATCHES "\\.cpp$")
        continue()
      endif()
      file(READ ${path} text)
      if(path MATCHES "/engine/store/" OR text MATCHES "catch *\\(|parseContent<")
        list(APPEND catching ${path})
      endif()
    endforeach()
    if(catching)
      set_source_files_properties(${catching} TARGET_DIRECTORY ${target}
        PROPERTIES COMPILE_OPTIONS -fexceptions)
    endif()
  endforeach()
endfunction()
add_library(switchback_web_link INTERFACE)
set(web_dir ${PROJECT_SOURCE_DIR}/engine/platform/web)
set(font_dir /usr/share/fonts/truetype/dejavu)
target_link_options(switchback_web_link INTERFACE
  -fexceptions
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
  -sEXIT_RUNTIME=1 -sINVOKE_RUN=0 -sFORCE_FILESYSTEM=1 -lidbfs.js
  -sENVIRONMENT=web,node
  "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','ENV','callMain','UTF8ToString','addRunDependency','removeRunDependency','stringToUTF8','lengthBytesUTF8']"
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_switchback_audio_pull','_switchback_save_now','_switchback_locate','_switchback_pose','_switchback_text','_free']"
  "SHELL:--pre-js ${web_dir}/pre.js"
  "SHELL:--embed-file ${PROJECT_SOURCE_DIR}/assets@/assets"
  "SHELL:--embed-file ${font_dir}/DejaVuSans.ttf@${font_dir}/DejaVuSans.ttf"
  "SHELL:--embed-file ${font_dir}/DejaVuSans-Bold.ttf@${font_dir}/DejaVuSans-Bold.ttf"
  "SHELL:--exclude-file *.md")
set_property(TARGET switchback_web_link APPEND PROPERTY INTERFACE_LINK_DEPENDS
  ${web_dir}/pre.js)
