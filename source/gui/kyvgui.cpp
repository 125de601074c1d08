#include "gui/kyvgui.h"

#include "files/reader.h"
#include "gui/icon.h"
#include "gui/window.h"

void CKyvDialogGuiType::ReadToken(CReader& reader, int key)
{
	if (!reader.IsKey(key, "shieldtype"))
	{
		CWindowType::ReadToken(reader, key);
		return;
	}
	auto* shield = new CIconType();
	shield->SetOwners(GetGraphics(), GetGui());
	reader.ReadObject(*shield);
	AdoptChild(shield);
	m_ShieldNames.push_back(shield->GetName());
}

CKyvGui::CKyvGui(CGraphics* graphics, void* owner) : CGui(graphics, owner)
{
}

CKyvGui::~CKyvGui() = default;

CPersistent* CKyvGui::Create(CReader& reader, int key)
{
	CGuiType* type = nullptr;
	if (reader.IsKey(key, "kyvdialogtype"))
		type = new CKyvDialogGuiType();
	if (!type)
		return CGui::Create(reader, key);
	type->SetFileName(reader.GetFileName());
	type->SetOwners(GetGraphics(), this);
	return type;
}

int CKyvGui::ReadDefinitionFile(CReader& reader)
{
	const size_t before = GetTypes().size();
	CGui::ReadDefinitionFile(reader);
	int windows = 0;
	for (size_t i = before; i < GetTypes().size(); ++i)
		if (dynamic_cast<const CWindowType*>(GetTypes()[i].get()) && !GetTypes()[i]->GetName().IsEmpty())
			++windows;
	return windows;
}

void CKyvGui::CloseAllWindows()
{
	// Every object the manager made goes, windows and their gadgets alike: they are
	// marked now and deleted by the next input pass, so a gadget's own dispatch may ask.
	RemoveAll();
}
