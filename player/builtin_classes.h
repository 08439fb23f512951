#pragma once

class ClassRegistryC;

// Registers the compiled-in classes in the player's fixed order: OpenGL
// device driver, ASX 3D scene, JPG image, PNG image, ZED Azerer, Z-Uvizi,
// Pixel Copy. With the null window backend the null device takes the
// OpenGL device's place. Returns how many were registered.
int registerBuiltInClasses(ClassRegistryC& registry);
