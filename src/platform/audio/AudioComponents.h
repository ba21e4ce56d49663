#pragma once

namespace engine {

// Registers AudioSource and AudioListener and the clip asset loader.
void RegisterAudioComponents();

}
