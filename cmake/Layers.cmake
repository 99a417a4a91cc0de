# The layers of the source tree, lowest first. Each folder under src/ builds one
# library that links only libraries of layers earlier in this list, nearest
# first; a file may include headers of its own layer and of the layers its
# library reaches through these links, and of no other (ctest checks it with
# cmake/CheckLayers.cmake, which reads this same list).
#
#   kestrow_layer(folder library [CLIENT] links...)
#     CLIENT: built only with KESTROW_CLIENT. A folder inside another layer's
#     folder is a layer of its own and leaves the outer library.
#   kestrow_layer_client_part(folder links...)
#     A subfolder that belongs to the layer around it, with links of its own,
#     in client builds only; a server-only build leaves its sources out.
#
# Only our own libraries (kestrow_*) are checked; third-party ones follow them.
include(${CMAKE_CURRENT_LIST_DIR}/LayerRules.cmake)

# The engine: objects, components, templates, frames; no game knowledge.
kestrow_layer(platform/engine kestrow_engine
  spdlog::spdlog fmt::fmt nlohmann_json::nlohmann_json glm::glm)
kestrow_layer(platform/net kestrow_net kestrow_engine)
kestrow_layer(platform/physics kestrow_physics kestrow_engine ${BULLET_LIBRARIES})
kestrow_layer(platform/navigation kestrow_navigation kestrow_physics Recast Detour DetourCrowd)
# What the server publishes to monitors: atomics read by a small HTTP server.
kestrow_layer(platform/metrics kestrow_metrics kestrow_engine prometheus-cpp::core
  civetweb::civetweb)
# The client's platform. Each folder's library holds what exists headless too
# (cameras, lights, audio sources, animators, input state); the SDL, GL and
# mixer parts sit in a client/ subfolder with a library of their own, so a
# server-only build links none of them.
kestrow_layer(platform/render kestrow_render kestrow_engine)
kestrow_layer(platform/input kestrow_input kestrow_engine)
kestrow_layer(platform/audio kestrow_audio kestrow_engine)
kestrow_layer(platform/animation kestrow_animation kestrow_engine)
kestrow_layer(platform/ui kestrow_ui CLIENT kestrow_input PkgConfig::IMGUI)
kestrow_layer(platform/audio/client kestrow_audio_client CLIENT kestrow_audio
  SDL2_mixer::SDL2_mixer SDL2::SDL2)
# Terrain is drawn from the samples of its TerrainCollider, hence physics.
kestrow_layer(platform/render/client kestrow_render_client CLIENT kestrow_ui kestrow_input
  kestrow_render kestrow_physics SDL2::SDL2 PkgConfig::EPOXY)

# The game.
kestrow_layer(core kestrow_core kestrow_navigation kestrow_net kestrow_engine)
# Health, the other vitals and combat between entities.
kestrow_layer(vitals kestrow_vitals kestrow_core kestrow_physics)
# Items sit above the vitals: worn items are the vitals' bonuses and shots
# strike entities. The kinds whose use acts on a player are in player/kinds.
kestrow_layer(items kestrow_items kestrow_vitals kestrow_core kestrow_net)
kestrow_layer(player kestrow_player kestrow_items kestrow_vitals kestrow_core kestrow_animation
  kestrow_audio kestrow_input kestrow_render)
# Doors, item drops, furnaces, storages, monsters and interest management.
kestrow_layer(level kestrow_level kestrow_player kestrow_items kestrow_vitals kestrow_core
  kestrow_animation kestrow_render kestrow_navigation kestrow_physics)
# The Player glue of the database loads and saves player objects.
kestrow_layer(persistence kestrow_persistence kestrow_level kestrow_player kestrow_items
  kestrow_core kestrow_metrics SQLiteCpp PkgConfig::PQXX PkgConfig::SODIUM OpenSSL::Crypto)
# The manager's lobby and handshake call the database.
kestrow_layer(network kestrow_network kestrow_persistence kestrow_player kestrow_items
  kestrow_core kestrow_net)
# The campaign's level triggers and menu cameras exist headless too (a server
# loads the levels); the menu's widgets are client only.
kestrow_layer(campaign kestrow_campaign kestrow_player kestrow_audio kestrow_input
  kestrow_render kestrow_physics kestrow_net)
kestrow_layer(ui kestrow_ui_game CLIENT kestrow_campaign kestrow_network kestrow_player
  kestrow_ui kestrow_render)
kestrow_layer(campaign/client kestrow_campaign_client CLIENT kestrow_ui_game kestrow_campaign)
# The executable's library: the client, the dedicated server, the bots.
kestrow_layer(app kestrow_app_lib kestrow_campaign kestrow_network kestrow_persistence
  kestrow_level kestrow_player kestrow_items kestrow_animation kestrow_render
  kestrow_navigation kestrow_physics CLI11::CLI11 tomlplusplus::tomlplusplus)
kestrow_layer_client_part(app/client kestrow_campaign_client kestrow_ui_game
  kestrow_render_client kestrow_audio_client)
