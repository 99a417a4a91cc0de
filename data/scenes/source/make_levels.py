#!/usr/bin/env python3
"""Writes the menu and level scenes of data/scenes from the layouts below.

Objects are set down on the terrain, so the ground heights are computed here
exactly as TerrainCollider computes them (the same hills, the same triangles).
Run it after changing a layout: python3 data/scenes/source/make_levels.py
"""
import json
import math
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.dirname(HERE)


class Terrain:
    def __init__(self, size, resolution, hills):
        self.size = size
        self.res = resolution
        self.corner = -size / 2
        # Hills are given in world x, z around the middle; the collider wants them from its corner.
        self.hills = [[x - self.corner, z - self.corner, r, h] for x, z, r, h in hills]
        self.spacing = size / (resolution - 1)
        self.shore = None  # the water line of a pond, for the sand around it
        self.samples = [[self.sample(i, j) for i in range(resolution)] for j in range(resolution)]

    def sample(self, i, j):
        x, z = i * self.spacing, j * self.spacing
        h = 0.0
        for hx, hz, r, hh in self.hills:
            r = max(r, 0.01)
            h += hh * math.exp(-2.0 * ((x - hx) ** 2 + (z - hz) ** 2) / (r * r))
        return h

    def height(self, wx, wz):
        fi = (wx - self.corner) / self.spacing
        fj = (wz - self.corner) / self.spacing
        i = min(int(fi), self.res - 2)
        j = min(int(fj), self.res - 2)
        u, v = fi - i, fj - j
        s = self.samples
        h00, h10, h01, h11 = s[j][i], s[j][i + 1], s[j + 1][i], s[j + 1][i + 1]
        if u + v <= 1:
            return h00 + u * (h10 - h00) + v * (h01 - h00)
        return h11 + (1 - u) * (h01 - h11) + (1 - v) * (h10 - h11)

    def slope(self, wx, wz):
        d = 0.5
        gx = (self.height(wx + d, wz) - self.height(wx - d, wz)) / (2 * d)
        gz = (self.height(wx, wz + d) - self.height(wx, wz - d)) / (2 * d)
        return math.degrees(math.atan(math.hypot(gx, gz)))

    def definition(self):
        return {
            "name": "Terrain", "tag": "Ground", "layer": 8,
            "position": [self.corner, 0, self.corner],
            "components": [
                {"type": "TerrainCollider", "size": [self.size, 1, self.size],
                 "resolution": self.res, "hills": [[round(v, 3) for v in h] for h in self.hills]},
                dict({"type": "MeshShape", "kind": "terrain", "color": [0.35, 0.55, 0.25, 1],
                      "pattern": "noise"},
                     **({"shoreHeight": round(self.shore, 3)} if self.shore is not None else {})),
            ],
        }


def environment():
    """The sun, the sky and the fog every scene shares."""
    return {"name": "Environment", "rotation": [50, 30, 0],
            "components": [
                {"type": "Light", "intensity": 1.0},
                {"type": "RenderSettings", "fog": True, "fogColor": [0.72, 0.8, 0.86],
                 "fogMode": 1, "fogStartDistance": 40, "fogEndDistance": 160,
                 "skyColor": [0.36, 0.56, 0.86], "horizonColor": [0.72, 0.8, 0.86],
                 "ambientColor": [0.42, 0.45, 0.52], "groundColor": [0.26, 0.24, 0.18]},
            ]}


class Scene:
    def __init__(self, name, build_index, terrain, seed):
        self.name = name
        self.index = build_index
        self.terrain = terrain
        self.seed = seed
        self.random = random.Random(seed)
        # Leans come from a stream of their own, so adding them moved nothing
        # that the layout's stream places.
        self.leans = random.Random(seed * 7907 + 3)
        self.objects = [terrain.definition(), environment()]
        self.keepout = []  # (x, z, radius) where nothing random may stand
        self.counts = {}

    def unique(self, name):
        """A chest's or furnace's name is its key in the server's database, which every
        level of a server shares: the level's name keeps one level's chest out of
        another's."""
        return "%s %s" % (self.name, name)

    def put(self, template, x, z, yaw=0, name=None, sink=0.0, y=None, **extra):
        if name is None:
            n = self.counts[template] = self.counts.get(template, 0) + 1
            name = template if n == 1 else "%s (%d)" % (template, n)
        ground = self.terrain.height(x, z) if y is None else y
        o = {"template": template, "name": name,
             "position": [round(x, 3), round(ground - sink, 3), round(z, 3)]}
        if yaw:
            o["rotation"] = [0, yaw, 0]
        o.update(extra)
        self.objects.append(o)
        return o

    def flat_height(self, x, z, half_x, half_z):
        return max(self.terrain.height(x + dx, z + dz) for dx in (-half_x, half_x)
                   for dz in (-half_z, half_z))

    def reserve(self, x, z, radius):
        self.keepout.append((x, z, radius))

    def free_spot(self, margin, max_slope=25):
        half = self.terrain.size / 2 - margin
        for _ in range(500):
            x = self.random.uniform(-half, half)
            z = self.random.uniform(-half, half)
            if all(math.hypot(x - kx, z - kz) > r for kx, kz, r in self.keepout) and \
                    self.terrain.slope(x, z) < max_slope:
                return x, z
        raise RuntimeError("no free spot left in " + self.name)

    def scatter(self, template, count, spacing, sink=0.0, scale_range=None, lean=0.0):
        """Scatters copies at free spots, each its own size and turn; with `lean`
        (degrees at most) each also tilts a little, its collider with it, so a
        stand of trees does not look planted by a ruler."""
        for _ in range(count):
            x, z = self.free_spot(6)
            extra = {}
            if scale_range:
                s = round(self.random.uniform(*scale_range), 2)
                extra["scale"] = [s, s, s]
            yaw = round(self.random.uniform(0, 360))
            if lean:
                extra["rotation"] = [round(self.leans.uniform(-lean, lean), 1), yaw,
                                     round(self.leans.uniform(-lean, lean), 1)]
            self.put(template, x, z, yaw=yaw, sink=sink, **extra)
            self.reserve(x, z, spacing)

    def write(self):
        path = os.path.join(OUT, "%s.json" % self.name.lower())
        with open(path, "w") as f:
            json.dump({"name": self.name, "buildIndex": self.index, "objects": self.objects}, f,
                      indent=1)
            f.write("\n")


def camp(scene, x, z, starts=4):
    """The spawn: a campfire with its furnace, and start positions around it."""
    scene.put("Campfire", x, z)
    for k in range(starts):
        a = 2 * math.pi * k / starts + math.pi / 4
        sx, sz = 6 * math.cos(a), 6 * math.sin(a)
        facing_fire = round(math.degrees(math.atan2(-sx, -sz))) % 360
        # The network manager picks players' places among the NetworkStartPositions.
        scene.put("StartPosition", x + sx, z + sz, name="StartPosition %d" % (k + 1),
                  yaw=facing_fire, components=[{"type": "NetworkStartPosition"}])
    scene.put("Furnace", x + 3, z - 9, name=scene.unique("Furnace (Camp)"))
    scene.reserve(x, z, 14)


def pond(scene, x, z, radius, depth):
    """A hollow in the terrain (listed with the hills) and the water filling it."""
    surface = -depth * math.exp(-2.0 * (0.9 ** 2))  # where the hollow meets the water
    scene.terrain.shore = surface
    scene.objects[0] = scene.terrain.definition()
    scene.put("Water", x, z, y=surface - depth / 2, name="Pond",
              scale=[round(1.8 * radius, 2), round(depth, 2), round(1.8 * radius, 2)])
    scene.reserve(x, z, radius * 1.3)


def cabin(scene, x, z, chest=True):
    y = round(scene.flat_height(x, z, 3.3, 2.8), 3)
    scene.put("Cabin", x, z, y=y)
    scene.put("Door", x, z - 2.4, y=y + 0.2, name="Cabin Door")
    if chest:
        scene.put("Chest", x - 2, z + 1.6, y=y + 0.2, name=scene.unique("Chest (Cabin)"))
    scene.put("Furnace", x + 5, z + 1, name=scene.unique("Furnace (Cabin)"))
    scene.reserve(x, z, 8)


def tower(scene, x, z):
    y = round(scene.flat_height(x, z, 1.6, 2.4), 3)
    scene.put("Tower", x, z, y=y)
    scene.put("Chest", x, z + 0.6, y=y + 5.0, name=scene.unique("Chest (Tower)"))
    scene.reserve(x, z, 6)


def pickups(scene, around, counts):
    cx, cz, spread = around
    for template, n in counts:
        for _ in range(n):
            for _ in range(200):
                a = scene.random.uniform(0, 2 * math.pi)
                d = scene.random.uniform(8, spread)
                x, z = cx + d * math.cos(a), cz + d * math.sin(a)
                if all(math.hypot(x - kx, z - kz) > r for kx, kz, r in scene.keepout[1:]):
                    break
            scene.put(template, x, z)
            scene.reserve(x, z, 1.5)


def login_camera(scene):
    """The scene's main camera: the login screen's slow drift over the camp
    until the player spawns and its look takes the camera over. It stands inside
    the camp's clearing, so it needs no room of its own, and looks at the fire
    past the camp's furnace."""
    x, z = -4, -13
    scene.objects.append({"name": "Main Camera", "tag": "MainCamera",
                          "position": [x, round(scene.terrain.height(x, z) + 3.5, 3), z],
                          "rotation": [12, round(math.degrees(math.atan2(-x, -z)), 1), 0],
                          "components": [{"type": "Camera", "fieldOfView": 60},
                                         {"type": "CameraRide", "speed": 0.1},
                                         {"type": "AudioListener"}]})


def bounds(scene):
    """The edge of the world: walls along every side of the terrain, overlapping
    its rim so there is no gap to slip through, and too tall for the controller.
    They are not drawn: what a player sees there is the horizon, mountains that
    rise steeply from the terrain's edge and fade into the haze beyond. Below it
    all a floor that sends anyone who still gets under the world back to a start
    position."""
    t = scene.terrain
    half = t.size / 2
    rim = max(max(row[0], row[-1]) for row in t.samples)
    rim = max(rim, max(t.samples[0]), max(t.samples[-1]))
    bottom, top, thick = -10.0, round(rim + 10.0, 2), 4.0
    middle = (top + bottom) / 2
    length = t.size + 2 * thick
    for k, (x, z, sx, sz) in enumerate([(0, half + 1, length, thick), (0, -half - 1, length, thick),
                                        (half + 1, 0, thick, length), (-half - 1, 0, thick, length)]):
        size = [sx, top - bottom, sz]
        scene.objects.append({
            "name": "Edge %d" % (k + 1), "tag": "Rock", "position": [x, middle, z],
            "components": [{"type": "BoxCollider", "size": size}]})
    horizon(scene)
    scene.objects.append({"name": "World Floor", "position": [0, bottom - 20, 0],
                          "components": [{"type": "WorldFloor"}]})


def horizon(scene):
    """The mountains around a level: a terrain three times as wide as the one that
    is walked on, drawn only (its collider is off, so neither physics nor the
    navigation mesh ever see it). Inside the level's square it lies 2 m below the
    ground, with the level's own hills so that the two meet at the edge; from
    the edge it rises 20 m within 16 m, too steep to climb, and crags and peaks
    of the level's own seed stand on it and beyond."""
    t = scene.terrain
    half = t.size / 2
    size = t.size * 3
    corner = -size / 2
    rnd = random.Random(scene.seed * 7919 + 17)
    peaks = []
    for side in range(4):
        along = -half - 40
        while along < half + 40:
            # Far enough out for its slopes to have faded before the edge.
            radius = rnd.uniform(14, 26)
            out = half + 2.3 * radius + rnd.uniform(0, 25)
            x, z = [(along, out), (along, -out), (out, along), (-out, along)][side]
            peaks.append([x - corner, z - corner, radius, rnd.uniform(15, 45)])
            along += rnd.uniform(22, 38)
        # Crags along the rim's top break its line; small enough to fade before the edge.
        along = -half - 20
        while along < half + 20:
            radius = rnd.uniform(8, 12)
            out = half + rnd.uniform(18, 30)
            x, z = [(along, out), (along, -out), (out, along), (-out, along)][side]
            peaks.append([x - corner, z - corner, radius, rnd.uniform(6, 22)])
            along += rnd.uniform(9, 16)
    level_hills = [[h[0] + t.corner - corner, h[1] + t.corner - corner, h[2], h[3]] for h in t.hills]
    scene.objects.append({
        "name": "Horizon", "position": [corner, 0, corner],
        "components": [
            {"type": "TerrainCollider", "enabled": False, "size": [size, 1, size],
             "resolution": int(size / 4) + 1,
             "hills": [[round(v, 3) for v in h] for h in level_hills + peaks],
             "rim": [half, half + 16, 20, 2]},
            {"type": "MeshShape", "kind": "terrain", "color": [0.4, 0.47, 0.33, 1],
             "pattern": "noise"},
        ]})

def den(scene, x, z, wolves, first):
    """A wake-up trigger with its pack: the wolves wake where the pack's places
    are, the first time anything walks into the 14 m square around (x, z)."""
    y = scene.terrain.height(x, z)
    places = []
    for k, (dx, dz) in enumerate(wolves):
        wy = scene.terrain.height(x + dx, z + dz)
        places.append({"name": "Wolf %d" % (first + k),
                       "position": [dx, round(wy - y, 3), dz]})
    scene.objects.append({
        "name": "Den %d" % (first,), "layer": 2, "position": [x, round(y, 3), z],
        "components": [{"type": "BoxCollider", "isTrigger": True, "size": [14, 6, 14],
                        "center": [0, 3, 0]},
                       {"type": "zombieprosni", "zliemobi": "@Pack", "spawnTemplate": "Wolf"}],
        "children": [{"name": "Pack", "active": False, "children": places}]})


def level(name, index, seed, size, hills, pond_at, cabin_at, tower_at, wolves, end_at,
          trees, rocks, dens=()):
    px, pz, pr, pd = pond_at
    terrain = Terrain(size, int(size / 2) + 1, hills + [[px, pz, pr, -pd]])
    s = Scene(name, index, terrain, seed)
    # The level's networking: manager, login handshake and the database.
    s.objects.append({"template": "NetworkManager", "name": "NetworkManager"})
    camp(s, 0, 0)
    pond(s, px, pz, pr, pd)
    cabin(s, *cabin_at)
    tower(s, *tower_at)
    pickups(s, (0, 0, 22), [("PickupWoodSpot", 4), ("PickupStoneSpot", 3), ("PickupFlintSpot", 2),
                            ("PickupFiberSpot", 3)])
    for k, (wx, wz) in enumerate(wolves):
        s.put("Wolf", wx, wz, name="Wolf %d" % (k + 1))
        s.reserve(wx, wz, 3)
    first = len(wolves) + 1
    for dx, dz, pack in dens:
        den(s, dx, dz, pack, first)
        first += len(pack)
    s.put("LevelEnd", *end_at)
    bounds(s)
    login_camera(s)
    s.reserve(end_at[0], end_at[1], 4)
    s.scatter("Tree", trees, 3.5, sink=0.2, scale_range=(0.8, 1.3), lean=2.5)
    s.scatter("Rock", rocks, 3, sink=0.3, scale_range=(0.6, 1.6))
    s.write()


def menu():
    terrain = Terrain(60, 31, [[-15, 15, 12, 4], [18, 10, 10, 3]])
    s = Scene("Menu", 0, terrain, 7)
    s.put("Campfire", 0, 0)
    s.reserve(0, 0, 8)
    cabin(s, -8, 6, chest=False)
    # The menu looks at the camp from a little above and slowly circles it when
    # left alone; nothing may grow in its view. Its yaw is positive because the
    # orbit reads its starting angles back unsigned.
    cam_x, cam_z = -4, -13
    s.objects.append({"name": "MenuCamera", "tag": "MainCamera",
                      "position": [cam_x, round(terrain.height(cam_x, cam_z) + 2.5, 3), cam_z],
                      "rotation": [10, round(math.degrees(math.atan2(-cam_x, -cam_z)), 1), 0],
                      "components": [{"type": "Camera", "fieldOfView": 60},
                                     {"type": "CameraRotate", "averageDistance": 13.8,
                                      "rotateOnOff": 3, "xSpeed": 60, "ySpeed": 60,
                                      "yMinLimit": 2, "yMaxLimit": 35, "minDistance": 6,
                                      "maxDistance": 24},
                                     {"type": "AudioListener"}]})
    # The menu's windows and its ambience (client only: a server never loads the menu).
    s.objects.append({"template": "MainMenu", "name": "MainMenu"})
    s.reserve(cam_x, cam_z, 5)
    s.reserve(-2, -6, 5)
    s.scatter("Tree", 12, 4, sink=0.2, scale_range=(0.9, 1.3), lean=2.5)
    s.scatter("Rock", 5, 3, sink=0.3, scale_range=(0.7, 1.4))
    s.write()


menu()
level("Level1", 1, 11, 160,
      [[-40, 40, 25, 8], [45, 45, 20, 6], [-50, -45, 18, 5], [0, 72, 30, 10], [62, -58, 8, 7]],
      pond_at=(25, -20, 10, 2.6), cabin_at=(-20, 6), tower_at=(15, 20),
      wolves=[(40, -45), (-45, 38), (52, 40)], end_at=(-62, 62), trees=40, rocks=15)
level("Level2", 2, 22, 160,
      [[30, 50, 22, 7], [-55, 10, 25, 9], [20, -55, 18, 6]],
      pond_at=(-25, -25, 12, 2.8), cabin_at=(25, -5), tower_at=(-12, 25),
      wolves=[(50, 30), (-50, -50), (40, -50), (-30, 55)], end_at=(60, 62), trees=70, rocks=10,
      dens=[(35, 45, [(6, 4), (-5, 6)])])
level("Level3", 3, 33, 160,
      [[-35, 35, 18, 12], [40, 35, 20, 11], [-40, -40, 20, 10], [45, -40, 16, 9]],
      pond_at=(0, -30, 9, 2.4), cabin_at=(-22, -8), tower_at=(20, 8),
      wolves=[(55, 0), (-55, 0), (0, 55), (30, -55), (-30, 55)], end_at=(0, 70), trees=35,
      rocks=30, dens=[(10, 50, [(5, 5), (-5, 5), (0, 8)])])
level("Level4", 4, 44, 160,
      [[0, 50, 30, 6], [-50, -30, 20, 8]],
      pond_at=(30, 25, 14, 3.0), cabin_at=(-25, 20), tower_at=(20, -25),
      wolves=[(50, -50), (-50, 50), (60, 0), (-60, -5), (0, -60)], end_at=(-65, -65),
      trees=25, rocks=45, dens=[(-45, -40, [(5, -5), (-5, -5)]), (-20, -55, [(6, 0), (-6, 0)])])
level("Level5", 5, 55, 200,
      [[-60, 60, 30, 10], [60, 60, 25, 9], [-60, -60, 28, 8], [60, -60, 22, 12], [0, 85, 20, 6]],
      pond_at=(-30, 20, 12, 2.8), cabin_at=(30, -12), tower_at=(-18, -28),
      wolves=[(70, 20), (-75, 0), (0, -80), (40, 75), (-40, 75), (75, -75)], end_at=(85, 85),
      trees=80, rocks=30, dens=[(60, 40, [(5, 5), (-5, 5), (0, -6)]),
                                (75, 70, [(5, -5), (-5, -5), (5, 5)])])
