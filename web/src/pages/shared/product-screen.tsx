import { Logo } from "../../frame/brand/logo";
import { useTranslate } from "../../i18n/locale-context";

/** The product mark and name, centred; what a page shows until its own screens exist. */
export function ProductScreen() {
  const tr = useTranslate();
  return (
    <main className="flex min-h-screen flex-col items-center justify-center gap-3">
      <Logo alt="" className="size-14" />
      <h1 className="text-2xl font-semibold tracking-tight">{tr("Vindra")}</h1>
    </main>
  );
}
