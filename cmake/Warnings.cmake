# One place for the compiler warnings every target of ours is built with.
add_library(torvane_warnings INTERFACE)
target_compile_options(torvane_warnings INTERFACE
  -Wall                # the usual suspects
  -Wextra              # unused parameters, sign mix-ups in comparisons...
  -Wpedantic           # stay within standard C++20
  -Wshadow             # a local hiding a member is a classic source of bugs
  -Wnon-virtual-dtor   # interfaces are deleted through base pointers
  -Woverloaded-virtual # a fake that misses an overload silently stops overriding
  -Wnull-dereference
  -Wno-missing-field-initializers # designated initialisers leave the rest at defaults on purpose
)
if(TORVANE_WERROR)
  target_compile_options(torvane_warnings INTERFACE -Werror)
endif()
