#pragma once
#include "Graphics/NullRenderer.hpp"
