// Quorvanel Flyer: the flapping-wing machine against a cloudy sky, one frame
// of the wing beat per render. Pass the frame as Declare=Frame=0 .. 17, and
// the folder holding the sky picture that sky.pov renders as +L<folder>.
#version 3.7;

// Radiosity fills the shadows with the sky's blue and the ground's bounce.
// A fixed pretrace and one thread per render make it the same on every run.
global_settings {
    assumed_gamma 1.0
    max_trace_level 5
    radiosity {
        pretrace_start 0.08
        pretrace_end 0.01
        count 120
        nearest_count 8
        error_bound 0.5
        recursion_limit 1
        low_error_factor 0.5
        gray_threshold 0
        brightness 1
        always_sample off
    }
}

#ifndef (Frame)
    #declare Frame = 0;
#end

// ---- Look ---------------------------------------------------------------
#declare BodyColour = <0.55, 0.78, 0.10>;
#declare CyanColour = <0.05, 0.75, 0.85>;
#declare RedColour = <0.78, 0.06, 0.05>;
#declare WhiteColour = <0.92, 0.92, 0.90>;
#declare GripColour = <0.025, 0.025, 0.03>;

// ---- Body, ends and masts ------------------------------------------------
#declare BodyHalfLength = 2.0;
#declare BodyRadius = 0.36;
#declare LobeCount = 3;
#declare LobeLength = 1.2;
#declare LobeGap = 0.1;
#declare LobeRadius = 0.5;
#declare RingMajor = 0.42;
#declare RingMinor = 0.085;
#declare CupRadius = 0.55;
#declare CupWall = 0.06;
#declare CupDepth = 0.5;
#declare CupTurn = 35;
#declare MastSpacing = 1.5;
#declare MastTop = 1.65;
#declare MastRadius = 0.05;

// ---- Underside -----------------------------------------------------------
#declare StrutRadius = 0.07;
#declare PlateY = -0.78;
#declare PlateThickness = 0.09;
#declare PlateHalfWidth = 0.85;
#declare PlateHalfDepth = 0.38;
#declare FrameTopHalf = 0.7;
#declare FrameBottomHalf = 1.15;
#declare FrameBottom = -1.6;
#declare FrameTube = 0.055;
#declare HandlebarReach = 0.45;
#declare GripLength = 0.5;
#declare GripRadius = 0.075;
#declare GripRibPitch = 0.055;
#declare GripRibWidth = 0.018;

// ---- Wings ---------------------------------------------------------------
#declare WingLength = 3.0;
#declare ArmRootRadius = 0.06;
#declare ArmTipRadius = 0.04;
#declare PaddleLength = 0.95;
#declare PaddleWidth = 0.72;
#declare PaddleThickness = 0.05;

// ---- The wing beat -------------------------------------------------------
// <lift, lean, twist> in degrees for each frame (see Wing in machine.inc).
// The wings rise over ten frames, 2 to 12, leaning back with the paddles
// feathered (twist 0: edge-on to the beat, face to the viewer), and beat down
// over seven, 12 to 1, leaning forward with the paddles turned flat against
// the air, so the two strokes take different paths. The steps are sized so
// every pair of neighbouring frames changes the picture about equally; the
// wings never reach below the mast tops, so the rest of the picture is the
// same in all eighteen.
#declare WingPose = array[18] {
    <  11,   -2,   60>,  // 0
    <   2,   -5,   66>,  // 1
    < 8.5,  -18,    0>,  // 2
    <19.5,   -6,    2>,  // 3
    <29.5,    3,    0>,  // 4
    <37.5,    8,    0>,  // 5
    <  45,   11,    0>,  // 6
    <51.5,   13,    0>,  // 7
    <58.5,   14,    0>,  // 8
    <64.5,   15,    0>,  // 9
    <  70,   17,    0>,  // 10
    <  76,   20,    0>,  // 11
    <  76,   -4,   50>,  // 12
    <56.5,  -12,   60>,  // 13
    <  45,  -12,   68>,  // 14
    <  35,  -12,   68>,  // 15
    <26.5,  -11,   68>,  // 16
    <18.5,   -8,   66>   // 17
}

#declare CameraLocation = <2.6, 2.6, -12.5>;
#declare CameraLookAt = <0.05, 1.05, 0>;
#declare CameraAngle = 40;
camera {
    location CameraLocation
    look_at CameraLookAt
    right x * 700 / 490
    angle CameraAngle
}

#include "sun.inc"
#include "backdrop.inc"

// The sun, on the bright side of the sky picture: an area light without
// jitter gives soft shadow edges that are the same on every run.
light_source {
    SunDirection * 200
    SunColour
    area_light x * 8, y * 8, 9, 9
    adaptive 1
    circular
    orient
}

#include "machine.inc"

Flyer(WingPose[Frame])
