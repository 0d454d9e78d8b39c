// stb_image_write's implementation for the test program (fixtures write small images).
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
