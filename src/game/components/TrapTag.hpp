#pragma once

// A scarecrow trap.
struct TrapTag {};
