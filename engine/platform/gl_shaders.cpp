/*
 * Holds the GLSL text of the renderer's programs as constants, in two families. The lit sources
 * have no version line and are shaped by defines, and lampLight has to stand ahead of the stage
 * that calls it: the vertex stage when LAMPS is 2, the fragment stage when it is 1. Both lit
 * stages need the same defines, since their varyings appear and vanish under the same conditions.
 * The remaining sources are complete and pair up by varying: vNdc joins the full-screen triangle
 * to the sky and post passes, vUv joins the tiles to the image copies.
 */
#include "engine/platform/gl_shaders.h"

namespace engine::gl_shaders {

// The lit programs come in variants: MODE 0 lit, 1 unlit, 2 terrain; PROJECTOR, SHADOW, FOG
// 0 or 1; LAMPS 0 (none), 1 (lit per pixel) or 2 (lit per vertex). The renderer puts "#version" and
// the defines in front. A software rasteriser runs both sides of a branch, so what a frame does not
// use is compiled out.
const char* const kLampLight = R"(
#if LAMPS && MODE != 1
uniform int uLampCount;
uniform vec4 uLampPos[8];     // xyz, range
uniform vec4 uLampColor[8];   // rgb * intensity, cos of half cone (or -2 for point)
uniform vec3 uLampDir[8];
// What the listed lamps shed on the point p with the unit normal n.
vec3 lampLight(vec3 p, vec3 n, bool twoSided) {
    vec3 sum = vec3(0.0);
    for (int i = 0; i < uLampCount; ++i) {
        vec3 d = uLampPos[i].xyz - p;
        float dist = length(d);
        vec3 l = d / max(dist, 1e-4);
        float nl = dot(n, l);
        nl = twoSided ? abs(nl) : nl;
        float att;
        if (uLampColor[i].w > -1.5) {
            // A spot (the bus's headlamps) keeps its strength far down its beam and fades only
            // near its range, and a surface it grazes, the road ahead, still catches some of it.
            float r = dist / uLampPos[i].w;
            att = clamp(1.0 - r * r, 0.0, 1.0);
            att *= att;
            float c = dot(-l, uLampDir[i]);
            att *= smoothstep(uLampColor[i].w, mix(uLampColor[i].w, 1.0, 0.3), c);
            nl = (nl + 0.25) / 1.25;
        } else {
            att = clamp(1.0 - dist / uLampPos[i].w, 0.0, 1.0);
            att *= att;
        }
        sum += uLampColor[i].rgb * max(nl, 0.0) * att;
    }
    return sum;
}
#endif
)";

// Mesh attributes 0 to 3 and instance matrices at 4 to 7 and 8 to 10 must match the layouts
// GlResources sets. World position feeds everything else: lamps, shadow, projector and clip
// position. vUv is scaled and shifted, so a transform of (4, 4, 0.5, 0) takes uv (0.5, 0.5) to
// (2.5, 2), while vWorldUv keeps the mesh's plain uv for the terrain's road texture. A vertex
// cannot tell which side will be seen, so per-vertex lamps count a facing of -0.5 as 0.5. vNormal
// goes out unnormalised, because interpolation would shorten it anyway.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
#if INSTANCED
// Many copies of one mesh in one draw: each copy's placement comes with the instance.
layout(location = 4) in mat4 aModel;
layout(location = 8) in mat3 aNormalMat;
#define MODEL aModel
#define NORMAL_MAT aNormalMat
#else
uniform mat4 uModel;
uniform mat3 uNormalMat;
#define MODEL uModel
#define NORMAL_MAT uNormalMat
#endif
uniform mat4 uViewProj;
uniform mat4 uShadowVP;
uniform mat4 uProjectorVP;
uniform vec4 uUvTransform;  // scale xy, offset zw
out vec3 vWorld;
out vec2 vUv;
#if MODE != 1
out vec3 vNormal;
#endif
#if MODE != 1 && SHADOW
out vec4 vShadow;
#endif
#if MODE == 2
out vec2 vWorldUv;
out vec4 vColor;
#endif
#if PROJECTOR
out vec4 vProj;
#endif
#if LAMPS == 2 && MODE != 1
out vec3 vLampLight;
#endif
void main() {
    vec4 w = MODEL * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vUv = aUv * uUvTransform.xy + uUvTransform.zw;
#if MODE != 1
    vNormal = NORMAL_MAT * aNormal;
#endif
#if LAMPS == 2 && MODE != 1
    // Thin two-sided surfaces are lit from either side.
    vLampLight = lampLight(w.xyz, normalize(vNormal), true);
#endif
#if MODE != 1 && SHADOW
    vShadow = uShadowVP * w;
#endif
#if MODE == 2
    vWorldUv = aUv;
    vColor = aColor;
#endif
#if PROJECTOR
    vProj = uProjectorVP * w;
#endif
    gl_Position = uViewProj * w;
}
)";

// Terrain blends three textures by vertex colour scaled to sum to 1: (0.2, 0.2, 0.4) weighs them
// 0.25, 0.25 and 0.5. Points outside the shadow map count as lit, and the 0.0015 taken off the
// depth keeps a surface from shadowing itself. Sun and highlight are shadowed; ambient and lamps
// are not. With full road weight, smoothness 0.35 gives a wetness of 0.5, and 0.45 gives 1. The
// projector comes before fog so that its image fades too; at density 0.01 and distance 100,
// exp(-1) leaves about 37% of the colour.
const char* const kLitFragment = R"(
in vec3 vWorld;
in vec2 vUv;
#if MODE != 1
in vec3 vNormal;
#endif
#if MODE != 1 && SHADOW
in vec4 vShadow;
#endif
#if MODE == 2
in vec2 vWorldUv;
in vec4 vColor;
#endif
#if LAMPS == 2 && MODE != 1
in vec3 vLampLight;
#endif
#if PROJECTOR
in vec4 vProj;
uniform sampler2D uProjectorTex;
uniform vec4 uProjectorColor;
#endif
uniform vec4 uColor;
uniform vec3 uEmission;
uniform float uSmoothness;
uniform sampler2D uTex0;
uniform sampler2D uTex1;
uniform sampler2D uTex2;
uniform vec3 uCameraPos;
uniform vec3 uAmbient;
uniform vec3 uSunDir;         // towards the sun
uniform vec3 uSunColor;
uniform sampler2DShadow uShadowMap;
uniform vec3 uFogColor;
uniform float uFogDensity;
out vec4 fragColor;

#if MODE != 1 && SHADOW
float shadowAt() {
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // One lookup: the map's linear comparison filter already blends the four nearest texels.
    return texture(uShadowMap, vec3(p.xy, p.z - 0.0015));
}
#endif

void main() {
#if MODE == 2
    vec3 w = vColor.rgb / max(vColor.r + vColor.g + vColor.b, 1e-4);
    vec4 road = texture(uTex2, vWorldUv);
    vec4 base = (texture(uTex0, vUv) * w.r + texture(uTex1, vUv) * w.g + road * w.b) * uColor;
    // Only the road's packed surface holds a shine: grass and rock stay matt in any weather.
    float shine = uSmoothness * w.b;
#else
    vec4 base = uColor * texture(uTex0, vUv);
    float shine = uSmoothness;
#endif
#if MODE == 1
    vec3 rgb = base.rgb + uEmission;
#else
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
#if SHADOW
    float sh = shadowAt();
#else
    float sh = 1.0;
#endif
    float nl = max(dot(n, uSunDir), 0.0);
    vec3 light = uAmbient + uSunColor * nl * sh;
    vec3 toEye = normalize(uCameraPos - vWorld);
    if (shine > 0.0) {
        vec3 h = normalize(uSunDir + toEye);
        light += uSunColor * (pow(max(dot(n, h), 0.0), mix(8.0, 128.0, uSmoothness)) * shine * sh);
    }
#if LAMPS == 2
    light += vLampLight;
#elif LAMPS
    light += lampLight(vWorld, n, false);
#endif
    vec3 rgb = base.rgb * light + uEmission;
#if MODE == 2
    // A road smoother than dry dirt (past 0.25) is wet: its water mirrors the sky, little
    // under the bus and most where it is seen at a glance further on, pooled in its hollows
    // (the darker grains of its texture).
    float wet = clamp((uSmoothness - 0.25) * 5.0, 0.0, 1.0) * w.b;
    if (wet > 0.0) {
        float glance = pow(1.0 - max(dot(n, toEye), 0.0), 3.0);
        float pool = clamp(1.6 - 2.2 * dot(road.rgb, vec3(0.33)), 0.3, 1.0);
        rgb = mix(rgb, uFogColor * (0.75 + 0.35 * sh), wet * pool * (0.1 + 0.75 * glance));
    }
#endif
#endif
#if PROJECTOR
    vec3 p = vProj.xyz / vProj.w;
    if (all(lessThan(abs(p), vec3(1.0)))) {
        vec4 d = texture(uProjectorTex, p.xy * 0.5 + 0.5) * uProjectorColor;
        rgb = mix(rgb, d.rgb, d.a);
    }
#endif
#if FOG
    float fogDist = length(uCameraPos - vWorld) * uFogDensity;
    rgb = mix(uFogColor, rgb, clamp(exp(-fogDist * fogDist), 0.0, 1.0));
#endif
    fragColor = vec4(rgb, base.a);
}
)";

// Reads position alone, at the location the lit programs use, so the same vertex arrays serve
// both. uMVP already includes the model matrix and must be set for each mesh drawn, whereas the
// instanced variant below keeps the two apart and takes its model matrix from the instance buffer
// at location 4, leaving the normal matrix there unread.
const char* const kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uMVP;
void main() { gl_Position = uMVP * vec4(aPos, 1.0); }
)";

// Copies of one mesh in one call: each copy's model matrix comes with the instance.
const char* const kShadowInstancedVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 4) in mat4 aModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (aModel * vec4(aPos, 1.0)); }
)";

// Depth is written from gl_Position without any help here, so no colour output is declared.
// Nothing is discarded either: a texture's transparent parts cast a shadow like the rest of the
// triangle.
const char* const kShadowFragment = R"(#version 330 core
void main() {}
)";

// One triangle over the whole viewport; vNdc for the sky and uv for image passes.
const char* const kFullscreenVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// One image at the output's uv (kTilesVertex): the scene, stretched when it is drawn smaller,
// or the HUD image as it is.
const char* const kUpscaleFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uSource;
out vec4 fragColor;
void main() { fragColor = texture(uSource, vUv); }
)";

// Rectangles given in output pixels, origin bottom left; uv of the whole output.
const char* const kTilesVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
uniform vec2 uOut;
out vec2 vUv;
void main() {
    vUv = aPos / uOut;
    gl_Position = vec4(vUv * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The scene image stretched as kUpscaleFragment does, under the HUD image (colour already
// multiplied by its alpha) at the same pixel. The HUD image is the output's size and read
// nearest, at its texels' centres.
const char* const kHudOverSceneFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uSource;
uniform sampler2D uHud;
out vec4 fragColor;
void main() {
    vec4 hud = texture(uHud, vUv);
    fragColor = hud + texture(uSource, vUv) * (1.0 - hud.a);
}
)";

// The view ray is the difference between the pixel's points on the near and far planes, so the
// camera's position cancels out. Below the horizon the day sky reaches full ground colour at up =
// -0.25. At night about 0.4% of the direction cells pass the star threshold: a hash of 0.998 adds
// 0.45, faded near the horizon. uSunDir then places a disc that is full within about 1.4 degrees
// and gone by 1.8. Other uSky values give overcast, whose noise peaks at 0.84, so the clouds only
// darken, by a factor from 0.88 to just under 1.
const char* const kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform int uSky;          // 0 day, 1 night, 2 overcast
uniform vec3 uSunDir;
uniform vec4 uTint;
out vec4 fragColor;
float hash(vec3 p) {
    p = fract(p * 0.3183099 + 0.1);
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 d = normalize(b.xyz / b.w - a.xyz / a.w);
    float up = d.y;
    vec3 c;
    if (uSky == 0) {
        vec3 zenith = vec3(0.22, 0.45, 0.85), horizon = vec3(0.70, 0.82, 0.95), ground = vec3(0.42, 0.40, 0.38);
        c = up >= 0.0 ? mix(horizon, zenith, pow(up, 0.6)) : mix(horizon, ground, min(-up * 4.0, 1.0));
        float s = max(dot(d, uSunDir), 0.0);
        c += vec3(1.0, 0.9, 0.7) * (pow(s, 800.0) * 4.0 + pow(s, 12.0) * 0.25);
    } else if (uSky == 1) {
        vec3 zenith = vec3(0.01, 0.015, 0.05), horizon = vec3(0.05, 0.07, 0.14);
        c = mix(horizon, zenith, clamp(up, 0.0, 1.0));
        if (up > 0.0) {
            vec3 cell = floor(d * 180.0);
            float h = hash(cell);
            if (h > 0.996) c += vec3(0.9) * (h - 0.996) * 250.0 * smoothstep(0.0, 0.2, up);
        }
        float m = max(dot(d, uSunDir), 0.0);
        c += vec3(0.8, 0.85, 0.95) * smoothstep(0.9995, 0.9997, m);
    } else {
        vec3 top = vec3(0.55, 0.57, 0.60), horizon = vec3(0.72, 0.73, 0.75);
        c = mix(horizon, top, clamp(up, 0.0, 1.0));
        // Soft banks of cloud: smoothed value noise over the direction, two octaves.
        float n = 0.0, amp = 0.6;
        vec3 q = d * 4.0;
        for (int o = 0; o < 2; ++o) {
            vec3 i = floor(q), f = fract(q);
            f = f * f * (3.0 - 2.0 * f);
            float a = mix(mix(hash(i), hash(i + vec3(1, 0, 0)), f.x), mix(hash(i + vec3(0, 1, 0)), hash(i + vec3(1, 1, 0)), f.x), f.y);
            float b = mix(mix(hash(i + vec3(0, 0, 1)), hash(i + vec3(1, 0, 1)), f.x), mix(hash(i + vec3(0, 1, 1)), hash(i + vec3(1, 1, 1)), f.x), f.y);
            n += amp * mix(a, b, f.z);
            amp *= 0.4;
            q *= 2.3;
        }
        c *= 0.88 + 0.14 * n;
    }
    fragColor = vec4(c * uTint.rgb, 1.0);
}
)";

// `local` runs 0 to 1 over the viewport and is mapped into the camera's part of the source: with a
// rect of (0.5, 0, 0.5, 1), local x 0.5 reads u 0.75. The overlay uses `local`, so it spans the
// camera's view wherever the rect lies. Depth is turned back into distance before fogging: for
// near 1 and far 100 in perspective, a stored 0.5 is only about 1.98 units away and 1.0 is 100.
// uColor both tints the image and serves as the fog's colour.
const char* const kPostFragment = R"(#version 330 core
in vec2 vNdc;
uniform sampler2D uSource;
uniform sampler2D uDepth;
uniform sampler2D uOverlay;
uniform vec4 uSourceRect;   // uv of the camera's rect in the source: x, y, w, h
uniform vec4 uColor;
uniform vec2 uOverlayOffset;
uniform float uBlend;
uniform float uDepthFog;
uniform int uHasDepth;
uniform vec2 uClip;         // near, far
uniform int uOrtho;
out vec4 fragColor;
void main() {
    vec2 local = vNdc * 0.5 + 0.5;
    vec2 uv = uSourceRect.xy + local * uSourceRect.zw;
    vec4 src = texture(uSource, uv);
    vec3 c = src.rgb * uColor.rgb;
    vec4 o = texture(uOverlay, local + uOverlayOffset);
    c = mix(c, o.rgb, o.a * uBlend);
    if (uHasDepth == 1 && uDepthFog > 0.0) {
        float z = texture(uDepth, uv).r * 2.0 - 1.0;
        float n = uClip.x, f = uClip.y;
        float dist = uOrtho == 1 ? (z + 1.0) * 0.5 * (f - n) + n : 2.0 * n * f / (f + n - z * (f - n));
        c = mix(c, uColor.rgb, clamp(1.0 - exp(-dist * uDepthFog), 0.0, 1.0));
    }
    fragColor = vec4(c, 1.0);
}
)";

// Vertex ids 0 to 3 give the corners (-1,-1), (1,-1), (-1,1) and (1,1), in triangle strip order,
// so no corner buffer is needed; the attributes must stay the same across one particle's four
// vertices. A streak is as long as its velocity times the stretch seconds and a quarter of its
// size wide: 10 units a second over 0.05 seconds with size 0.1 gives 0.5 by 0.025. A particle that
// hardly moves stays a square facing the camera.
const char* const kParticleVertex = R"(#version 330 core
layout(location = 0) in vec4 iPosSize;    // xyz, size
layout(location = 1) in vec4 iColor;
layout(location = 2) in vec4 iVelocity;   // xyz, stretch seconds
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
    vec2 c = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) * 2.0 - 1.0;
    float hs = iPosSize.w * 0.5;
    vec3 right = uRight * hs, up = uUp * hs;
    if (iVelocity.w > 0.0) {
        // Streaks (rain): the long side follows the velocity, the short one faces the camera.
        vec3 v = iVelocity.xyz * iVelocity.w;
        if (length(v) > 1e-4) {
            up = v * 0.5;
            right = normalize(cross(v, cross(uRight, uUp))) * hs * 0.25;
        }
    }
    vCorner = c;
    vColor = iColor;
    gl_Position = uViewProj * vec4(iPosSize.xyz + right * c.x + up * c.y, 1.0);
}
)";

const char* const kParticleFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
uniform sampler2D uTex;
uniform int uHasTex;
uniform vec3 uLight;   // ambient plus some of the sun: smoke is dark at night
out vec4 fragColor;
void main() {
    float a;
    if (uHasTex == 1) {
        a = texture(uTex, vCorner * 0.5 + 0.5).a;
    } else {
        float d = length(vCorner);
        a = clamp(1.0 - d, 0.0, 1.0);
        a = a * a * (3.0 - 2.0 * a);
    }
    fragColor = vec4(vColor.rgb * uLight, vColor.a * a);
    if (fragColor.a < 0.004) discard;
}
)";

// Positions are in the units of uScreen with the origin at the top left, so y is flipped for GL:
// on a 1280 x 720 screen the point (320, 180) lands at (-0.5, 0.5). Depth is constant, which
// leaves draw order to decide what lies on top when no depth test is used.
const char* const kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// One program serves images, text masks and plain fills: a white texture leaves the vertex colour
// as it is, and a mask reads as white with coverage in alpha, so coverage 0.5 under a colour of
// alpha 0.8 gives 0.4. Colour is not multiplied by alpha here.
const char* const kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * vColor; }
)";

}  // namespace engine::gl_shaders
