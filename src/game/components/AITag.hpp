#pragma once

// A computer opponent's knight.
struct AITag {};
