# quilm-class, the classroom server: its library of plain functions (tested without a socket), the
# program, its tests. It sees the game's view (the rules of themes and of the table), quilm-theme's
# import and its own folder.
find_package(nlohmann_json REQUIRED)
pkg_check_modules(QUILM_CLASS_DEPS REQUIRED IMPORTED_TARGET sqlite3 libsodium libqrencode libpqxx cpp-httplib)
file(MAKE_DIRECTORY ${QUILM_VIEW}/class)
quilm_link(${QUILM_SRC}/class ${QUILM_VIEW}/class/class)
file(GLOB QUILM_CLASS_SOURCES CONFIGURE_DEPENDS ${QUILM_SRC}/class/*.cpp)
list(REMOVE_ITEM QUILM_CLASS_SOURCES ${QUILM_SRC}/class/main.cpp)
add_library(quilm_class STATIC ${QUILM_CLASS_SOURCES})
target_include_directories(quilm_class PUBLIC ${QUILM_VIEW}/class)
target_link_libraries(quilm_class PUBLIC quilm_themetool nlohmann_json::nlohmann_json PkgConfig::QUILM_CLASS_DEPS)
# The page it serves, when no --site is given: the installed one (a page built by scripts/web.sh,
# given as QUILM_CLASS_PAGE, is installed beside the themes), else this tree's build-web.
set(QUILM_CLASS_PAGE "" CACHE PATH "A built page (build-web/site) to install for quilm-class")
set(QUILM_CLASS_SITE "${QUILM_FULL_DATA_DIR}/web" CACHE STRING "Folder of the page quilm-class serves")
if(QUILM_CLASS_PAGE)
  install(DIRECTORY ${QUILM_CLASS_PAGE}/ DESTINATION ${QUILM_DATA_DIR}/web)
endif()
add_executable(quilm-class ${QUILM_SRC}/class/main.cpp)
target_link_libraries(quilm-class PRIVATE quilm_class)
target_compile_definitions(quilm-class PRIVATE QUILM_CLASS_SITE="${QUILM_CLASS_SITE}")

if(BUILD_TESTING)
  file(GLOB QUILM_CLASS_TESTS CONFIGURE_DEPENDS tests/class/*.cpp)
  add_executable(quilm_class_tests ${QUILM_CLASS_TESTS})
  target_include_directories(quilm_class_tests PRIVATE tests)
  file(MAKE_DIRECTORY ${QUILM_VIEW}/class_tests)
  quilm_link(${CMAKE_SOURCE_DIR}/tests/class ${QUILM_VIEW}/class_tests/class)
  target_include_directories(quilm_class_tests PRIVATE ${QUILM_VIEW}/class_tests)
  target_link_libraries(quilm_class_tests PRIVATE quilm_class GTest::gtest GTest::gtest_main)
  target_compile_definitions(quilm_class_tests PRIVATE QUILM_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
                             QUILM_CLASS_BIN="$<TARGET_FILE:quilm-class>")
  add_dependencies(quilm_class_tests quilm-class)
  gtest_discover_tests(quilm_class_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endif()
if(BUILD_TESTING)
  # Hostile input and the teacher's page on a real server; 300 pupils at once on SQLite and on two servers on PostgreSQL.
  # The chromium test of two devices needs the page's build: .ci/run runs tests/class/e2e.sh.
  add_test(NAME class_hostile COMMAND node ${CMAKE_SOURCE_DIR}/tests/class/hostile.test.js $<TARGET_FILE:quilm-class>
           ${CMAKE_BINARY_DIR}/class-hostile)
  add_test(NAME class_teacher COMMAND node ${CMAKE_SOURCE_DIR}/tests/class/teacher.test.js $<TARGET_FILE:quilm-class>
           ${CMAKE_BINARY_DIR}/class-teacher ${CMAKE_SOURCE_DIR}/tests/fixtures)
  add_test(NAME class_load COMMAND sh ${CMAKE_SOURCE_DIR}/tests/class/load_test.sh $<TARGET_FILE:quilm-class>)
  set_tests_properties(class_hostile class_teacher class_load PROPERTIES TIMEOUT 300)
endif()
