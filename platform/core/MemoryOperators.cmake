# The global memory operators, as an object library that a program links when every new and delete of it is to
# go to the root heap (the game, the heap smoke program, the operator tests and the heap benchmark). Included by
# each of those; the first inclusion defines the target.
include_guard(GLOBAL)
add_library(qv_memory_operators OBJECT ${QV_ROOT}/platform/core/MemoryOperators.cpp)
target_compile_definitions(qv_memory_operators PRIVATE QV_MEMORY_OPERATORS_OBJECT=1)
target_include_directories(qv_memory_operators PUBLIC ${QV_ROOT})
target_link_libraries(qv_memory_operators PUBLIC qv::runtime)
add_library(qv::memory_operators ALIAS qv_memory_operators)
