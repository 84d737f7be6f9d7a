# Tests of the secret vault and the relay proxy; included from the host's CMakeLists.txt.
find_package(GTest REQUIRED)
include(GoogleTest)
set(QUILLORA_TESTS_DIR "${CMAKE_CURRENT_SOURCE_DIR}/tests")

add_executable(quillora_vault_tests
  tests/vault_document_test.cpp
  tests/vault_service_test.cpp
  tests/vault_commands_test.cpp
  tests/vault_lock_file_test.cpp)
target_link_libraries(quillora_vault_tests PRIVATE quillora_linux_vault GTest::gtest_main)
target_link_libraries(quillora_vault_tests PRIVATE quillora_warnings)
gtest_discover_tests(quillora_vault_tests DISCOVERY_TIMEOUT 60)

# Against a real Secret Service: every test process gets its own private
# session bus and keyring daemon from the runner.
add_executable(quillora_vault_race_writer tests/vault_race_writer.cpp)
target_link_libraries(quillora_vault_race_writer PRIVATE quillora_linux_vault)
target_link_libraries(quillora_vault_race_writer PRIVATE quillora_warnings)

add_executable(quillora_vault_keyring_tests tests/vault_keyring_test.cpp)
target_link_libraries(quillora_vault_keyring_tests PRIVATE quillora_linux_vault GTest::gtest_main)
target_compile_definitions(quillora_vault_keyring_tests PRIVATE
  QUILLORA_RACE_WRITER="$<TARGET_FILE:quillora_vault_race_writer>")
target_link_libraries(quillora_vault_keyring_tests PRIVATE quillora_warnings)
add_dependencies(quillora_vault_keyring_tests quillora_vault_race_writer)
set_target_properties(quillora_vault_keyring_tests PROPERTIES
  CROSSCOMPILING_EMULATOR "${QUILLORA_TESTS_DIR}/with-keyring.sh")
gtest_discover_tests(quillora_vault_keyring_tests DISCOVERY_TIMEOUT 60 TEST_FILTER "-WithoutSecretService.*"
  PROPERTIES TIMEOUT 120)

# Prompts nobody answers: a prompter of the test's own on the private bus.
add_executable(quillora_vault_prompt_tests tests/vault_prompt_test.cpp)
target_link_libraries(quillora_vault_prompt_tests PRIVATE quillora_linux_vault GTest::gtest_main)
target_link_libraries(quillora_vault_prompt_tests PRIVATE quillora_warnings)
set_target_properties(quillora_vault_prompt_tests PROPERTIES
  CROSSCOMPILING_EMULATOR "${QUILLORA_TESTS_DIR}/with-keyring.sh")
gtest_discover_tests(quillora_vault_prompt_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 60)

add_executable(quillora_vault_no_keyring_tests tests/vault_keyring_test.cpp)
target_link_libraries(quillora_vault_no_keyring_tests PRIVATE quillora_linux_vault GTest::gtest_main)
target_compile_definitions(quillora_vault_no_keyring_tests PRIVATE QUILLORA_RACE_WRITER="")
target_link_libraries(quillora_vault_no_keyring_tests PRIVATE quillora_warnings)
set_target_properties(quillora_vault_no_keyring_tests PROPERTIES
  CROSSCOMPILING_EMULATOR "${QUILLORA_TESTS_DIR}/with-keyring.sh;--no-secret-service")
gtest_discover_tests(quillora_vault_no_keyring_tests DISCOVERY_TIMEOUT 60 TEST_FILTER "WithoutSecretService.*"
  TEST_PREFIX "no_keyring." PROPERTIES TIMEOUT 60)

find_package(OpenSSL REQUIRED)
add_executable(quillora_relay_tests tests/relay_command_test.cpp tests/relay_stand_in.cpp)
target_link_libraries(quillora_relay_tests PRIVATE quillora_linux_vault OpenSSL::SSL GTest::gtest_main)
target_compile_definitions(quillora_relay_tests PRIVATE QUILLORA_TESTS_DIR="${QUILLORA_TESTS_DIR}"
  QUILLORA_TEST_BUILD_DIR="${CMAKE_CURRENT_BINARY_DIR}")
target_link_libraries(quillora_relay_tests PRIVATE quillora_warnings)
gtest_discover_tests(quillora_relay_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 60)

add_executable(quillora_image_fetch_tests tests/image_fetch_test.cpp tests/relay_stand_in.cpp)
target_link_libraries(quillora_image_fetch_tests PRIVATE quillora_linux_vault OpenSSL::SSL GTest::gtest_main)
target_compile_definitions(quillora_image_fetch_tests PRIVATE QUILLORA_TESTS_DIR="${QUILLORA_TESTS_DIR}"
  QUILLORA_TEST_BUILD_DIR="${CMAKE_CURRENT_BINARY_DIR}")
target_link_libraries(quillora_image_fetch_tests PRIVATE quillora_warnings)
gtest_discover_tests(quillora_image_fetch_tests DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 60)
