import { useLocale } from "../../i18n/locale-context";
import { LanguageDropdown } from "../../i18n/language-menus";
import { Logo } from "../../components/brand/logo";
import { ThemeMenu } from "../theme/theme-menu";

/**
 * The sign-in page's frame: the language menu and the theme button beside the page's heading. It loads
 * with the client, not lazily, since every signed-out start lands here first.
 */
export function LoginScreen() {
  const { t } = useLocale();
  return (
    <main className="flex min-h-screen flex-col">
      <header className="flex items-center justify-end gap-1 p-4">
        <LanguageDropdown />
        <ThemeMenu />
      </header>
      <div className="flex flex-1 flex-col items-center justify-center gap-4 p-8 pb-24">
        <Logo alt="" className="size-12" />
        <h1 className="text-2xl font-semibold tracking-tight">{t("auth.loginTitle")}</h1>
      </div>
    </main>
  );
}
