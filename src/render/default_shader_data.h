#pragma once

// The engine's lit mesh programs and the shader data that draws meshes with
// them under the scene's current camera and lights, one per render mode
// (RenderMode, gpu/video.h). EasyMesh::ConvertForGpu gives a mesh one of
// each.
//
// Threads: the main thread only (OpenGL); deleted with its mesh's GPU data.
//
//   GpuEasyMeshData *gpu = new GpuEasyMeshData;
//   gpu->AddGpuData(new DefaultShaderData(0), mesh);   // lit vertex colour

#include "gpu/shaderdata.h"

namespace ruk
{

// The engine's lit mesh programs, one per render mode:
//   0  lit vertex colour, with the damage tint
//   1  unlit vertex colour
//   2  lit white, keeping the vertex alpha
//   3  colour from the normal's direction
//   4  colour from the texture coordinates (also reads TexCoord)
// Lighting takes every light the scene registered this frame, under the
// scene's current camera. What depends only on the camera and the lights
// is computed once for all the draws that share them (render/framestate.h).
// A light whose colour is zero adds exactly nothing, so the lit programs
// draw with a variant whose loop over the light slots ends after the last
// slot that adds something (built when first needed); the pixels are the
// same as with every slot.
class DefaultShaderData : public GpuShaderData
{
public:
    static int const ModeCount = 5;
    // The lights the programs take into account ("u_Lights" holds two
    // entries for each); more are sent but not used.
    static int const ProgramLights = 8;

    // mode must be 0 to 4.
    explicit DefaultShaderData(int mode);
    ~DefaultShaderData() override;

    void SetupShaderDatas(mat4 const &model) override;
    Shader *GetDrawShader() override;

    // The built-in program text (shader source format) of a render mode;
    // bounded, for the lit modes (0 and 2), the variant that takes only the
    // light slots before its int uniform "u_LightSlots" (the other modes
    // have no such variant).
    static char const *ProgramText(int mode, bool bounded_lights = false);
    static bool IsLit(int mode) { return mode == 0 || mode == 2; }

    // On (the default): lit programs skip the lights that add nothing; off:
    // every program takes every slot (for comparing captures).
    static void SetSkipUnlitLights(bool on);

private:
    // A program with its uniforms' locations.
    struct Program
    {
        Shader *shader = nullptr;
        ShaderUniform modelview, inv_modelview, view, inv_view, proj, normalmat, damage, lights;
        ShaderUniform light_slots; // bounded variant only
    };
    Program const &DrawProgram();
    static Program Locate(Shader *shader);

    // The program of every light slot (the one the attributes were looked
    // up in) and, once made, the bounded variant.
    Program m_all;
    Program m_bounded;
};

} // namespace ruk
