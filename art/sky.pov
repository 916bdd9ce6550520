// The sky behind the flyer: fair-weather cumulus over a hazy horizon, seen
// looking a little upwards. Rendered once; every frame shows this picture.
// Lengths are in kilometres, from a camera at the origin looking along +z.
#version 3.7;

global_settings { assumed_gamma 1.0 }

#include "sun.inc"

// ---- View -----------------------------------------------------------------
// Tilted up so the horizon lies just above the bottom edge of the picture.
#declare SkyPitch = 13.5;
// The picture is a window on a wider view, shifted sideways by this many
// picture widths: clear blue above the machine, where the wings turn, and
// cumulus below, where they sweep low.
#declare FramesShift = 0.314;
#ifndef (SkyShift) #declare SkyShift = FramesShift; #end
// Widths rendered side by side; more than one gives an overview to choose from.
#ifndef (SkyWidths) #declare SkyWidths = 1; #end

// ---- Sky colours ------------------------------------------------------------
#declare GroundHaze = rgb <0.36, 0.42, 0.50>;
#declare HorizonHaze = rgb <0.55, 0.68, 0.86>;
#declare LowBlue = rgb <0.26, 0.44, 0.78>;
#declare HighBlue = rgb <0.07, 0.21, 0.60>;
#declare ZenithBlue = rgb <0.02, 0.09, 0.42>;
// How fast the haze gives way to blue with height above the horizon.
#declare HazeFalloff = 0.22;

// ---- Clouds -----------------------------------------------------------------
#declare CloudBase = 1.0;
#declare CloudLayer = 1.5;     // room above the base for the tallest tops
#declare CloudReach = 32;      // the farthest clouds, beyond them only haze
#declare HazeDistance = 26;    // clouds this far off have faded to two thirds
#declare Coverage = 0.52;      // more of the sky is cloud as this grows
#declare ClearOverhead = 4.5;  // cloud thins out nearer than this: clear blue at the top of the picture
#declare TopsPerCover = 5;     // height of a cloud per unit of cover above the threshold
#declare Edge = 28;            // sharpness of a near cloud's edge
#declare BaseRamp = 0.12;      // thickness of the flat base's soft underside
#declare Opacity = 9;          // absorption per kilometre inside a cloud
#declare SunlitWhite = rgb <1.0, 0.97, 0.91>;
#declare ShadowGrey = rgb <0.22, 0.26, 0.36>;
// Media samples along each ray: fewer leave stripes inside the clouds.
#declare CloudSamples = 100;

// The frames' field of view: 40 degrees across one picture width.
camera {
    location 0
    direction <SkyShift, 0, 0.5 / tan(radians(20))>
    right x * SkyWidths
    up y * 490 / 700
    rotate -x * SkyPitch
}

#declare SunX = SunDirection.x;
#declare SunY = SunDirection.y;
#declare SunZ = SunDirection.z;

// Cirrus: fine streaks that bend, gathered in patches.
#declare CirrusStreaks = function {
    pattern {
        wrinkles
        turbulence <0.5, 0.2, 0.5>
        octaves 7
        omega 0.6
        lambda 2.4
        scale <0.5, 0.025, 0.08>
        rotate y * 30
        warp { turbulence <0.12, 0.03, 0.12> octaves 3 lambda 2.5 }
    }
}
#declare CirrusPatches = function { pattern { bozo turbulence 0.6 octaves 4 scale 0.22 translate 3 } }

// The direction seen at (U, V) across and down the frames' picture.
#macro PictureDirection(U, V)
    vnormalize(vrotate(<FramesShift + U - 0.5, (0.5 - V) * 490 / 700, 0.5 / tan(radians(20))>,
                       -x * SkyPitch))
#end
// Two thicker veils of cirrus, left and right of the machine where the wings
// sweep widest and quickest: a paler sky there keeps the beat's steps even.
#declare VeilLeft = PictureDirection(120 / 700, 120 / 490);
#declare VeilRight = PictureDirection(580 / 700, 120 / 490);
#declare VeilSize = 0.085;
#declare VeilOpacity = 0.2;
#declare VLX = VeilLeft.x;
#declare VLY = VeilLeft.y;
#declare VLZ = VeilLeft.z;
#declare VRX = VeilRight.x;
#declare VRY = VeilRight.y;
#declare VRZ = VeilRight.z;
#declare Veil = function(x, y, z) {
    VeilOpacity * (exp(-(pow(x - VLX, 2) + pow(y - VLY, 2) + pow(z - VLZ, 2)) / (VeilSize * VeilSize))
                 + exp(-(pow(x - VRX, 2) + pow(y - VRY, 2) + pow(z - VRZ, 2)) / (VeilSize * VeilSize)))
}

// Haze at the horizon deepening to blue overhead, paler on the sun's side,
// and the haze-veiled ground just below the horizon.
sky_sphere {
    pigment {
        function { select(y, 0.5 - min(1, -y * 30) * 0.5, 1 - 0.5 * exp(-y / HazeFalloff)) }
        color_map {
            [0.00 GroundHaze]
            [0.50 HorizonHaze]
            [0.60 LowBlue]
            [0.80 HighBlue]
            [1.00 ZenithBlue]
        }
    }
    pigment {
        function { pow(max(0, (x * SunX + y * SunY + z * SunZ + 1) / 2), 3) }
        color_map {
            [0.0 rgbt <0.9, 0.92, 1.0, 1>]
            [1.0 rgbt <0.9, 0.92, 1.0, 0>]
        }
    }
    pigment {
        function { min(1, Veil(x, y, z) * (0.55 + 0.9 * CirrusStreaks(x, y, z))) }
        color_map { [0 rgbt <1, 0.99, 0.97, 1>] [1 rgbt <1, 0.99, 0.97, 0>] }
    }
    // Faint cirrus high above the cumulus.
    pigment {
        function { min(1, CirrusStreaks(x, y, z) * (0.35 + 0.9 * CirrusPatches(x, y, z))) }
        color_map {
            [0.00 rgbt <1, 0.99, 0.97, 1>]
            [0.34 rgbt <1, 0.99, 0.97, 1>]
            [0.70 rgbt <1, 0.99, 0.97, 0.68>]
            [1.00 rgbt <1, 0.99, 0.97, 0.36>]
        }
    }
}

// Where clouds stand: two sizes of cell, so big clouds and small ones mix.
#declare CoverLarge = function { pattern { bozo turbulence 0.35 octaves 4 scale <2.6, 1, 2.6> } }
#declare CoverSmall =
    function { pattern { bozo turbulence 0.5 octaves 4 scale <0.8, 1, 0.8> translate 17 } }
#declare Cover = function(x, z) {
    0.62 * CoverLarge(x, 0, z) + 0.38 * CoverSmall(x, 0, z) - (1 - Coverage)
    - 0.3 * max(0, 1 - z / ClearOverhead)
}
// Three scales of bulge: the towers, the cauliflower billows, the frayed edge.
#declare Lumps = function { pattern { bozo turbulence 0.4 octaves 3 scale 0.55 translate 9 } }
#declare Billows =
    function { pattern { bozo turbulence 0.6 octaves 7 omega 0.55 lambda 2.2 scale 0.18 } }
#declare Fray =
    function { pattern { bozo turbulence 0.8 octaves 4 omega 0.6 scale 0.03 translate 5 } }

// Positive inside a cloud: a flat base, a dome whose height follows the cover.
#declare Mass = function(x, y, z) {
    Cover(x, z) * TopsPerCover - (y - CloudBase) + 0.5 * (Lumps(x, y, z) - 0.5)
}
// Far off, the small bulges blur into the haze; fading them there also keeps
// the samples along a long ray from striping the far clouds.
#declare Detail = function(x, y, z) { 1 / (1 + (x * x + z * z) / (14 * 14)) }
#declare Shape = function(x, y, z) {
    Mass(x, y, z)
    + Detail(x, y, z) * (0.5 * (Billows(x, y, z) - 0.5) + 0.38 * (Fray(x, y, z) - 0.5))
}
// Far clouds get softer edges: the samples along a long ray lie far apart,
// and sharp edges between them would show as stripes. Where the cover is too
// thin for any bulge to make cloud, the bulges are not worked out at all.
#declare Density = function(x, y, z) {
    select(Cover(x, z) + 0.18, 0,
        min(1, max(0, Shape(x, y, z) * Edge / (1 + sqrt(x * x + y * y + z * z) / 7)))
        * min(1, max(0, (y - CloudBase) / (BaseRamp * (1 + sqrt(x * x + y * y + z * z) / 7))))
        * exp(-(x * x + y * y + z * z) / (HazeDistance * HazeDistance)))
}

// Sunlight reaching a point: dimmed by the cloud between it and the sun,
// probed at three distances (the near probe sees the billows, the far ones
// only the mass), and weaker low in the cloud, so bases are grey.
#declare Inside = function(S) { min(1, max(0, S * 8)) }
#declare Sunlight = function(x, y, z) {
    select(Cover(x, z) + 0.18, 0,
        exp(-2.6 * (0.95 * Inside(Shape(x + 0.04 * SunX, y + 0.04 * SunY, z + 0.04 * SunZ))
                  + 0.35 * Inside(Mass(x + 0.18 * SunX, y + 0.18 * SunY, z + 0.18 * SunZ))
                  + 0.30 * Inside(Mass(x + 0.5 * SunX, y + 0.5 * SunY, z + 0.5 * SunZ))))
        * (0.55 + 0.45 * min(1, max(0, (y - CloudBase) / 0.5))))
}

// The clouds glow with the light that reaches them and hide what is behind;
// emission equal to absorption makes a thick cloud show exactly its colour.
box {
    <-40, CloudBase, 0.5>, <40, CloudBase + CloudLayer, CloudReach>
    pigment { rgbt 1 }
    hollow
    interior {
        media {
            absorption Opacity
            method 3 intervals 1 samples CloudSamples aa_threshold 0.05 aa_level 3
            density { function { Density(x, y, z) } }
        }
        media {
            emission Opacity
            method 3 intervals 1 samples CloudSamples aa_threshold 0.05 aa_level 3
            density { function { Density(x, y, z) } }
            density {
                function { Sunlight(x, y, z) }
                color_map { [0 ShadowGrey] [1 SunlitWhite] }
            }
        }
    }
}
