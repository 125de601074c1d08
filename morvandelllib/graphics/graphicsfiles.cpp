// CGraphics: the ".gfx" definition files, the type factory, loading by load type and
// the first loading screen.

#include "core/exception.h"
#include "graphics/bitmapfont.h"
#include "graphics/cameraview.h"
#include "graphics/graphics.h"
#include "files/keywords.h"
#include "files/lexer.h"
#include "files/reader.h"
#include "log/logstream.h"
#include "objects/lighttype.h"
#include "objects/spritetype.h"
#include "objects/typefactory.h"

#include <memory>

namespace
{
// Moves a pending error from the reader to the log and then clears it, so that what is read next
// starts without it. With nothing pending it leaves both the reader and the log alone.
void LogPendingErrors(CReader& reader)
{
	if (reader.IsOk())
		return;
	MakeLogStream(__FILE__, __LINE__, LOG_MORVANDELL_ERROR)
	    << "Error: \"" << reader.GetErrorText() << "\" in file: \"" << reader.GetFileName() << "\"." << "\n";
	reader.ClearErrors();
}
} // namespace

// Maps the keyword of a block to the table that its types go into. The five type blocks are tried
// first; every other keyword is left to the base class.
void CGraphics::ReadToken(CReader& reader, int key)
{
	CHashTable<CObjectType>* table = nullptr;
	if (key == KW_fonts)
		table = &m_FontTable;
	else if (key == KW_bitmapfonts)
		table = &m_FontTable2;
	else if (reader.IsKey(key, "spriteTypes"))
		table = &m_SpriteTypeTable;
	else if (reader.IsKey(key, "lightTypes"))
		table = &m_LightTypeTable;
	else if (reader.IsKey(key, "objectTypes"))
		table = &m_ObjectTypeTable;
	if (!table)
	{
		// Logged at once, so that the definitions after it read with a clean slate.
		CPersistent::ReadToken(reader, key);
		LogPendingErrors(reader);
		return;
	}
	if (!reader.EnterBlock())
		return;
	ReadTypeBlock(reader, *table);
}

// Reads definitions until the closing brace or the end of the input. Each one passes through
// Create, which picks the class by keyword, then ReadObject, which fills it, and last Insert,
// which files it in the table.
void CGraphics::ReadTypeBlock(CReader& reader, CHashTable<CObjectType>& table)
{
	for (;;)
	{
		// The token is only peeked at, so a closing brace is still unread when the loop ends and
		// is consumed by the single ReadToken after it.
		const CToken& next = reader.PeekToken();
		if (next.Is(TOKEN_CLOSE_BRACE) || next.Is(TOKEN_END_OF_FILE))
			break;
		if (!reader.ReadNext())
			break;
		CPersistent* created = Create(reader, reader.GetKey().GetId());
		// An error of this statement or of an earlier neighbour is logged here, so that
		// the next definition reads with a clean slate and runs its own FinishRead.
		LogPendingErrors(reader);
		// A keyword for which no factory has a class yields null; the loop goes on with the next
		// statement.
		if (!created)
			continue;
		CObjectType* type = dynamic_cast<CObjectType*>(created);
		if (!type)
		{
			// The factories can also make objects that are not graphics types. The body has to be
			// skipped, or its contents would be taken for further definitions of this block.
			reader.SkipBlock();
			delete created;
			continue;
		}
		reader.ReadObject(*type);
		// The name is known only after ReadObject, and the lookup must come before Insert, which
		// would otherwise let the type find itself.
		if (table.Find(type->GetName()))
			LOG_STREAM(LOG_MORVANDELL_ERROR) << "Warning: the graphics type \"" << type->GetName()
			                                 << "\" is defined more than once; the last definition is used, file: "
			                                 << reader.GetFileName() << " line: " << reader.GetLineNumber() << "\n";
		table.Insert(type);
	}
	// The "}" that closes the block, or the end of the input.
	reader.GetLexer().ReadToken();
}

// Tries the two keywords handled here, then the type factory, then the base class. The first match
// wins, so a keyword registered in the type factory hides the same one in CFactory.
CPersistent* CGraphics::Create(CReader& reader, int key)
{
	if (key == KW_bitmapfont)
		return new CBitmapFont(*this);
	if (reader.IsKey(key, "lightType"))
		return new CLightType();
	// The keywords of the type table: the engine's and those entered by later work.
	if (CObjectType* type = CGraphicsTypeFactory::GetInstance().Create(*this, reader, key))
		return type;
	return CFactory::Create(reader, key);
}

void CGraphics::ReadDefinitionFile(const CString& fileName)
{
	CReader reader(std::make_unique<CTextLexer>(fileName), fileName);
	ReadBlock(reader);
}

CObjectType* CGraphics::GetFont(const CString& name) const
{
	return m_FontTable.Find(name);
}

// Searches the types of the bitmapfonts block only. A font from the fonts block is in another
// table and is found through GetFont.
CObjectType* CGraphics::GetBitmapFont(const CString& name) const
{
	return m_FontTable2.Find(name);
}

CObjectType* CGraphics::GetLightType(const CString& name) const
{
	return m_LightTypeTable.Find(name);
}

void CGraphics::ForEachSpriteType(const std::function<void(CObjectType&)>& function) const
{
	m_SpriteTypeTable.ForEach(function);
}

void CGraphics::ForEachObjectType(const std::function<void(CObjectType&)>& function) const
{
	m_ObjectTypeTable.ForEach(function);
}

void CGraphics::ForEachLightType(const std::function<void(CObjectType&)>& function) const
{
	m_LightTypeTable.ForEach(function);
}

// Loads the sprite and object types whose load type equals the argument; the rest are left as they
// are. Light types and fonts take no part.
void CGraphics::LoadTypes(int loadType)
{
	m_SpriteTypeTable.ForEach([&](CObjectType& type) {
		if (type.GetLoadType() == loadType)
			type.LoadForPhase(*this, loadType);
	});
	m_ObjectTypeTable.ForEach([&](CObjectType& type) {
		// The load type is tested first, so a type of another phase is never asked to load.
		// Materials are collected only when the load reports success.
		if (type.GetLoadType() == loadType && type.LoadForPhase(*this, loadType))
			type.CollectMaterials(m_MeshShaders);
	});
}

void CGraphics::UnloadTypes(int loadType)
{
	m_SpriteTypeTable.ForEach([&](CObjectType& type) {
		if (type.GetLoadType() == loadType)
			type.UnloadForPhase(*this, loadType);
	});
	m_ObjectTypeTable.ForEach([&](CObjectType& type) {
		if (type.GetLoadType() == loadType)
			type.UnloadForPhase(*this, loadType);
	});
}

// ---------------------------------------------------------------------------------------
// The first loading screen

void CGraphics::ShowFirstLoadingScreen(const CString& fileName, int barLeft, int barBottom, int barHeight,
                                       uint32_t barColor)
{
	// 1.
	m_LoadingBarLeft = barLeft;
	// The bar's measures are in units of a 1024 by 768 screen; GetLoadingBarRect scales them to
	// the real resolution.
	m_LoadingBarBottom = barBottom;
	m_LoadingBarHeight = barHeight;
	m_LoadingBarColor = barColor;
	// 2. Without its file the types load without a loading screen.
	try
	{
		CReader reader(std::make_unique<CTextLexer>(fileName), "UNNAMED_SESSION");
		ReadBlock(reader);
	}
	catch (const CException& exception)
	{
		LOG_STREAM(LOG_MORVANDELL_ERROR) << "Error: the loading screen cannot be shown: " << exception.GetMessage()
		                                 << "\n";
		// Leaves m_LoadingScreenShown unset, so LoadAllTypes draws no bar and skips the removal of
		// the loading screen.
		return;
	}
	// 3.-4.
	const std::pair<uint16_t, uint16_t> size{static_cast<uint16_t>(m_Resolution.first),
	                                         static_cast<uint16_t>(m_Resolution.second)};
	m_pLoadingCameraView = CreateCameraView({0, 0}, size, CVector3{0.0f, 0.0f, -3.6f}, CVector3{0.0f, 0.0f, 0.0f},
	                                        CVector3{0.0f, 1.0f, 0.0f}, 1, 4.0f, 3.0f, 10.0f, -10.0f, true);
	m_pLoadingScene = new CScene();
	m_pLoadingCameraView->AddObject(m_pLoadingScene);
	m_pLoadingCameraView->GetCamera().Show();
	// 5. The picture's texture is needed now, before the other types load.
	if (CObjectType* type = FindObjectType("FirstLoadingScreen"))
		if (type->LoadForPhase(*this, LOAD_TYPE_NONE))
			type->CollectMaterials(m_MeshShaders);
	// Needs the type to be loaded already, hence the LoadForPhase above. Without an object the
	// view and the scene still exist and the bar is still drawn.
	m_pLoadingScreenObject = CreateObject("FirstLoadingScreen", m_pLoadingScene);
	if (m_pLoadingScreenObject)
		m_pLoadingScreenObject->Show();
	m_pLoadingScene->Update();
	// 6. Both buffers of the swap chain hold the picture.
	RenderViews(*m_pLoadingCameraView);
	RenderViews(*m_pLoadingCameraView);
	// 7.
	m_LoadingScreenShown = true;
}

SRect CGraphics::GetLoadingBarRect(int loaded, int total) const
{
	const double width = m_Resolution.first;
	const double height = m_Resolution.second;
	SRect rect;
	rect.left = static_cast<int32_t>(width / 1024.0 * m_LoadingBarLeft);
	// The configured bottom counts upwards from the lower screen edge, while the rectangle counts
	// downwards from the top, hence the subtraction.
	rect.bottom = static_cast<int32_t>(height - height / 768.0 * m_LoadingBarBottom);
	rect.top = static_cast<int32_t>(rect.bottom - height / 768.0 * m_LoadingBarHeight);
	// With nothing to load the bar is full, which also avoids a division by zero.
	const double fraction = total > 0 ? static_cast<double>(loaded) / total : 1.0;
	// The margin on the left is repeated on the right, so a full bar ends at width - left.
	rect.right = rect.left + static_cast<int32_t>(fraction * (width - 2.0 * rect.left));
	return rect;
}

// Draws no geometry for the bar: it is a Clear in the bar's colour, confined by the scissor
// rectangle. The caller must have switched the scissor test on, as LoadAllTypes does.
void CGraphics::DrawLoadingBar(int loaded, int total, bool withPicture)
{
	const SRect bar = GetLoadingBarRect(loaded, total);
	if (!withPicture)
		m_pDevice->SetScissorRect(bar);
	BeginScene(false);
	if (withPicture)
	{
		// The picture is drawn whole: the scissor rectangle covers the screen meanwhile.
		m_pDevice->SetRenderState(D3DRS_SCISSORTESTENABLE, 0);
		m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF000000u, 1.0f, 0);
		RenderScene(*m_pLoadingCameraView, *m_pLoadingScene);
		m_pDevice->SetRenderState(D3DRS_SCISSORTESTENABLE, 1);
		m_pDevice->SetScissorRect(bar);
	}
	m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, m_LoadingBarColor, 1.0f, 0);
	EndScene();
	Present();
}

// Loads the types of both tables that have LOAD_TYPE_NONE, with the bar as progress display, and
// then takes the loading screen down.
void CGraphics::LoadAllTypes()
{
	// 1. Fewer than 50 types redraw the bar after every type.
	const int total = m_SpriteTypeTable.GetCount() + m_ObjectTypeTable.GetCount();
	// Limits the redraws for large tables: 500 types give a step of 10 and so 50 redraws, while 49
	// types give 0, which is raised to 1 to keep the modulo below valid.
	int step = total / 50;
	if (step < 1)
		step = 1;
	// 3.
	SRect savedScissor;
	m_pDevice->GetScissorRect(savedScissor);
	m_pDevice->SetRenderState(D3DRS_SCISSORTESTENABLE, 1);
	m_pDevice->SetRenderState(D3DRS_ZENABLE, 0);
	int loaded = 0;
	// 4.
	m_ObjectTypeTable.ForEach([&](CObjectType& type) {
		// Types of other load types count too, because total includes them; otherwise the bar
		// would stop short of its end.
		++loaded;
		if (type.GetLoadType() == LOAD_TYPE_NONE && type.LoadForPhase(*this, LOAD_TYPE_NONE))
			type.CollectMaterials(m_MeshShaders);
		if (m_LoadingScreenShown && loaded % step == 0)
			DrawLoadingBar(loaded, total, true);
	});
	// 5.
	m_SpriteTypeTable.ForEach([&](CObjectType& type) {
		// Continues the count of the object types, so the bar grows on through both tables.
		++loaded;
		if (type.GetLoadType() == LOAD_TYPE_NONE)
			type.LoadForPhase(*this, LOAD_TYPE_NONE);
		if (m_LoadingScreenShown && loaded % step == 0)
			DrawLoadingBar(loaded, total, false);
	});
	// 6.
	m_pDevice->SetScissorRect(savedScissor);
	m_pDevice->SetRenderState(D3DRS_SCISSORTESTENABLE, 0);
	m_pDevice->SetRenderState(D3DRS_ZENABLE, 1);
	// 7.
	if (!m_LoadingScreenShown)
		return;
	m_LoadingScreenShown = false;
	// The object is deleted while its scene still exists, as DeleteObject is given that scene.
	if (m_pLoadingScreenObject)
		DeleteObject(m_pLoadingScreenObject, m_pLoadingScene);
	m_pLoadingScreenObject = nullptr;
	delete m_pLoadingScene;
	m_pLoadingScene = nullptr;
	RemoveCameraView(m_pLoadingCameraView);
	m_pLoadingCameraView = nullptr;
}
