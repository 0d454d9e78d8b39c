// The one translation unit that compiles stb_image's implementation for the whole program.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_FAILURE_USERMSG
#include <stb_image.h>
